// The report buffer written as a plain text file ("printout") and as a web
// page ("webpages", or the style screen's "test.htm").
#pragma once

#include <string>

// Run folder + "printout\" + the report's file name + ".txt".
void WriteTextFile();
// Mode 0: the report as run folder + "webpages\" + name + ".htm", with the
// saved styles; mode 1: the test page as run folder + "test.htm", with the
// styles in memory.
void WriteWebPage(int mode);

// The file names the report takes in "printout" and "webpages".
std::string ReportTextFileName();
std::string ReportPageFileName();

// What the writers put in their files.
std::string ReportTextBytes();
std::string ReportWebPageBytes(int mode);

// Writes a whole file through a temporary name that then replaces it.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
