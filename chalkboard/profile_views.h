// What the profile editors' routines call to bring the open form of the
// editor up to date (the windows now; the full-screen requesters beside).
#pragma once

void RefreshSituationViews();
void RefreshPatViews();
