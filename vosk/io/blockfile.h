// Tagged block files.
#pragma once

// Releases the block-file table (at shutdown).
void BFileCleanup();
