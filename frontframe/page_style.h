// The eleven styles of the web-page report and their file "html.cfg" (in
// the working folder): a 64-byte header beginning "ver7" and a NUL, then
// the records 0 to 10 of 724 bytes each, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PageStyle {
  char border[64];       // the table border in pixels; "" or "0": none
  char cellPadding[64];  // "" or "0": none
  char align[64];        // "center", "left" or "right"
  char file[512];        // record 0 the picture's name, record 10 its folder
  uint8_t backColour[3];  // red, green, blue; red 255: no colour
  uint8_t shadedBorderColour[3];
  uint8_t litBorderColour[3];
  uint8_t textColour[3];
  uint32_t reserved;   // written, never read
  uint32_t fullWidth;  // non-zero: the element's tables span the page
};

constexpr int kPageStyles = 11;
constexpr size_t kPageStyleBytes = 724;
constexpr size_t kHtmlConfigHeaderBytes = 64;
constexpr size_t kHtmlConfigBytes = kHtmlConfigHeaderBytes + kPageStyles * kPageStyleBytes;
static_assert(kHtmlConfigBytes == 8028);

enum PageStyleIndex {
  kStylePicture = 0,
  kStyleMainHeading = 2,
  kStyleSecondaryHeading = 3,
  kStyleMinorHeading = 4,
  kStyleMainTableHeading = 5,
  kStyleSecondaryTableHeading = 6,
  kStyleColumnHeadings = 7,
  kStyleRowHeadings = 8,
  kStyleTable = 9,
  kStylePage = 10,
};

// The picture name that means no picture.
extern const char kNoPicture[];

// The styles in module memory (all zero before the first load).
extern PageStyle PageStyles[kPageStyles];

void LoadHtmlConfig();
void SaveHtmlConfig();
void ResetStyle(int index);
void ResetAllStyles();

// The file form: false (and out untouched) for bytes that are not a whole
// "ver7" file, or for a damaged one: a text holding control bytes, a
// border or padding holding '<', '>' or '"', an alignment other than the
// three, a picture name that is more than a file name; fault then tells
// the record and field. A text
// field without its NUL is cut at its width.
bool ReadHtmlConfig(const uint8_t* bytes, size_t size, PageStyle out[kPageStyles], std::string* fault = nullptr);
std::string PackHtmlConfig(const PageStyle styles[kPageStyles]);

// The style screen's access, by record index (0-10; others are ignored and
// read as empty). A colour is red | green << 8 | blue << 16.
const char* GetBorder(int index);
void SetBorder(int index, const char* text);
const char* GetCellPadding(int index);
void SetCellPadding(int index, const char* text);
const char* GetAlign(int index);
// Refuses a text of 64 characters or more.
void SetAlign(int index, const char* text);
uint32_t GetBackColour(int index);
void SetBackColour(int index, uint32_t colour);
uint32_t GetShadedBorderColour(int index);
void SetShadedBorderColour(int index, uint32_t colour);
uint32_t GetLitBorderColour(int index);
void SetLitBorderColour(int index, uint32_t colour);
uint32_t GetTextColour(int index);
void SetTextColour(int index, uint32_t colour);
uint32_t GetFullWidth(int index);
void SetFullWidth(int index, uint32_t on);
// Record 0's picture name and record 10's picture folder: texts of 1 to
// 256 characters are stored, any other gives "Bad file name" / "Bad path".
const char* GetPictureName();
void SetPictureName(const char* name);
const char* GetPictureFolder();
void SetPictureFolder(const char* folder);

// The style screen's test page, in the shared report buffer.
void BuildTestPage();
