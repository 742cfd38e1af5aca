// Printing: the print dialog, and a printer device context that draws
// through cairo into a PDF in the working folder's "printout" folder. Text
// is measured and drawn by cairo through FreeType on the DejaVu faces.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <ft2build.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "internal.h"
#include "paths.h"
#include "printing.h"
#include "program.h"

namespace platform {

namespace {

constexpr int kUnitsPerInch = 300;
constexpr int kOffset = kUnitsPerInch / 4;  // printable offset on each side
constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;

printing::PaperChoice paperChoice = printing::PaperChoice::Default;
bool recording = false;
std::string jobName = "Document";

std::vector<printing::Record>& records() {
  static auto* r = new std::vector<printing::Record>;
  return *r;
}

// ---- faces ------------------------------------------------------------------------

struct CairoFace {
  FT_Face ft = nullptr;
  cairo_font_face_t* face = nullptr;
  double cellPerEm = 1;   // (ascender - descender) / em
  double ascentPerCell = 0.8;
};

const char kFontFolder[] = "/usr/share/fonts/truetype/dejavu/";

// The DejaVu file standing in for a face name.
std::string FaceFile(const std::string& name, bool bold) {
  const char* family = "DejaVuSans";
  if (strcasecmp(name.c_str(), "Courier New") == 0 || strcasecmp(name.c_str(), "Courier") == 0)
    family = "DejaVuSansMono";
  else if (strcasecmp(name.c_str(), "Times New Roman") == 0 || strcasecmp(name.c_str(), "Times") == 0)
    family = "DejaVuSerif";
  return std::string(kFontFolder) + family + (bold ? "-Bold" : "") + ".ttf";
}

// Faces live for the whole run: cairo keeps using them.
CairoFace* FaceFor(const std::string& file) {
  static auto* faces = new std::map<std::string, CairoFace>;
  static FT_Library library = nullptr;
  auto it = faces->find(file);
  if (it != faces->end()) return it->second.face ? &it->second : nullptr;
  CairoFace& f = (*faces)[file];
  if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
  if (!library || FT_New_Face(library, file.c_str(), 0, &f.ft) != 0) {
    f.ft = nullptr;
    return nullptr;
  }
  f.face = cairo_ft_font_face_create_for_ft_face(f.ft, 0);
  double em = f.ft->units_per_EM ? f.ft->units_per_EM : 2048;
  double cell = f.ft->ascender - f.ft->descender;
  if (cell > 0) {
    f.cellPerEm = cell / em;
    f.ascentPerCell = f.ft->ascender / cell;
  }
  return &f;
}

// The face of the font selected into the device context, sized to its
// cell height; false when there is none.
bool SetFont(cairo_t* cr, HDC dc, int* cellHeight) {
  PlatformObject* font = dc->font;
  if (!font || font->magic != kObjectMagic || font->kind != PlatformObject::Font) return false;
  CairoFace* f = FaceFor(FaceFile(font->faceName, font->fontWeight >= 600));
  if (!f) return false;
  int h = font->fontHeight < 0 ? -font->fontHeight : font->fontHeight;
  if (h == 0) h = 50;
  cairo_set_font_face(cr, f->face);
  cairo_set_font_size(cr, h / f->cellPerEm);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  *cellHeight = h;
  return true;
}

double AscentOf(HDC dc, int cellHeight) {
  CairoFace* f = FaceFor(FaceFile(dc->font->faceName, dc->font->fontWeight >= 600));
  return f ? cellHeight * f->ascentPerCell : cellHeight * 0.8;
}

// The program's texts are single bytes (Latin-1).
std::string Utf8(const char* text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    unsigned char c = (unsigned char)text[i];
    if (c < 0x80) {
      out += (char)c;
    } else {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void PaperUnits(printing::Paper paper, int* w, int* h) {
  if (paper == printing::Paper::Letter) {
    *w = 2550;  // 8.5 x 11 inches
    *h = 3300;
  } else {
    *w = 2480;  // 210 x 297 mm
    *h = 3508;
  }
}

}  // namespace

struct PrintJob {
  int width = 0, height = 0;  // the paper in device units
  std::string printer;         // empty: the PDF is the printout
  std::string folder, base;    // "printout" as the file system has it; the name
  std::string temp;            // the PDF while it is written
  FILE* file = nullptr;
  bool writeFailed = false;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  bool started = false;
  bool pageDrawn = false;
  int page = 0;
  int record = -1;
  HWND owner = nullptr;
};

namespace {

cairo_status_t WriteToJob(void* closure, const unsigned char* data, unsigned int length) {
  auto* job = static_cast<PrintJob*>(closure);
  if (!job->file || std::fwrite(data, 1, length, job->file) != length) {
    job->writeFailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

PrintJob* JobOf(HDC dc) { return dc && dc->magic == kDCMagic ? dc->print : nullptr; }

// A context for measuring when no page is being drawn.
cairo_t* MeasuringContext() {
  static cairo_t* cr = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* c = cairo_create(s);
    cairo_surface_destroy(s);
    return c;
  }();
  return cr;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

void ReportFailure(HWND owner, const std::string& path) {
  std::string text = "The printout could not be written to\n\n" + Absolute(path) +
                     "\n\nIf the folder \"printout\" does not exist in the working folder, you will need to create it.";
  MessageBoxA(owner, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
}

// The printout's name for a document: "<name> NNNN.pdf" in the working
// folder's "printout" with the first number not taken.
// A document's name as a file name in "printout".
std::string BaseName(const std::string& document = jobName) {
  std::string name;
  for (char c : document) name += ((unsigned char)c < 32 || c == '/' || c == '\\' || c == ':') ? '_' : c;
  if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
  return name;
}

std::string Numbered(const std::string& folder, const std::string& name, int n) {
  char number[8];
  std::snprintf(number, sizeof number, "%04d", n);
  return folder + "/" + name + " " + number + ".pdf";
}

std::string NextFree(const std::string& folder, const std::string& name) {
  for (int n = 1; n <= 9999; ++n) {
    std::string path = Numbered(folder, name, n);
    if (::access(path.c_str(), F_OK) != 0) return path;
  }
  return Numbered(folder, name, 9999);
}

// The PDF is written under a temporary name in "printout" and takes its
// numbered name only when it is whole: a print that fails or is killed
// never leaves a PDF that looks finished.
bool OpenTemporary(PrintJob* job) {
  job->folder = Absolute(hostPath("printout"));
  job->base = BaseName();
  std::string temp = job->folder + "/.printing-XXXXXX.pdf";
  std::vector<char> buf(temp.begin(), temp.end());
  buf.push_back(0);
  int fd = ::mkostemps(buf.data(), 4, O_CLOEXEC);
  if (fd < 0) return false;
  job->temp = buf.data();
  job->file = ::fdopen(fd, "wb");
  if (!job->file) {
    ::close(fd);
    ::unlink(job->temp.c_str());
    job->temp.clear();
    return false;
  }
  return true;
}

// Moves the whole file to the first free number, never over a file.
bool Publish(PrintJob* job, std::string* path) {
  for (int n = 1; n <= 9999; ++n) {
    *path = Numbered(job->folder, job->base, n);
    if (::renameat2(AT_FDCWD, job->temp.c_str(), AT_FDCWD, path->c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a second link, then
    // the temporary name goes.
    if (::link(job->temp.c_str(), path->c_str()) == 0) {
      ::unlink(job->temp.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void DropFile(PrintJob* job) {
  if (job->file) std::fclose(job->file);
  job->file = nullptr;
  if (!job->temp.empty()) ::unlink(job->temp.c_str());
  job->temp.clear();
}

void DestroySurface(PrintJob* job) {
  if (job->cr) cairo_destroy(job->cr);
  job->cr = nullptr;
  if (job->surface) {
    cairo_surface_finish(job->surface);
    cairo_surface_destroy(job->surface);
  }
  job->surface = nullptr;
}

const char kDialogClass[] = "PrintDialog";

}  // namespace

void setPrintJobName(const char* name) { jobName = name && *name ? name : "Document"; }

void closePrintJob(HDC dc) {
  PrintJob* job = JobOf(dc);
  if (!job) return;
  // A document still open is abandoned: no half-written PDF stays.
  DestroySurface(job);
  DropFile(job);
  delete job;
  dc->print = nullptr;
}

namespace printing {

Paper PaperForSize(int widthMm, int heightMm) {
  return std::abs(widthMm - 216) <= 1 && std::abs(heightMm - 279) <= 1 ? Paper::Letter : Paper::A4;
}

Paper LocalePaper() {
  if (paperChoice == PaperChoice::A4) return Paper::A4;
  if (paperChoice == PaperChoice::Letter) return Paper::Letter;
  locale_t loc = newlocale(LC_PAPER_MASK, "", (locale_t)0);
  if (!loc) return Paper::A4;
  int h = (int)(intptr_t)nl_langinfo_l(_NL_PAPER_HEIGHT, loc);
  int w = (int)(intptr_t)nl_langinfo_l(_NL_PAPER_WIDTH, loc);
  freelocale(loc);
  return PaperForSize(w, h);
}

void ChoosePaper(PaperChoice choice) { paperChoice = choice; }
void Recording(bool on) { recording = on; }
const std::vector<Record>& Records() { return records(); }
void ClearRecords() { records().clear(); }

std::vector<std::string> Printers() {
  std::vector<std::string> out;
  std::string text;
  if (RunForOutput({"lpstat", "-e"}, &text) != 0) return out;
  size_t pos = 0;
  while (pos < text.size() && out.size() < 6) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

}  // namespace printing

}  // namespace platform

using namespace platform;

namespace {
LRESULT DialogProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(wnd, msg, wp, lp); }
}  // namespace

BOOL PrintDlgA(PRINTDLGA* pd) {
  if (!pd || pd->lStructSize < sizeof(PRINTDLGA)) return FALSE;
  pd->hDC = nullptr;
  pd->hDevMode = pd->hDevNames = nullptr;

  // The dialog's own window, for the hook to place.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DialogProc;
  wc.lpszClassName = kDialogClass;
  RegisterClassA(&wc);
  int sw = 640, sh = 480;
  backend().getScreenSize(&sw, &sh);
  HWND dialog = CreateWindowExA(0, kDialogClass, "", 0, 0, 0, 400, 240, pd->hwndOwner, nullptr, nullptr, nullptr);
  if (dialog && (pd->Flags & PD_ENABLEPRINTHOOK) && pd->lpfnPrintHook)
    pd->lpfnPrintHook(dialog, WM_INITDIALOG, 0, (LPARAM)pd);

  std::vector<std::string> destinations = {"PDF file"};
  for (auto& p : printing::Printers()) destinations.push_back(p);
  int choice = backend().printDialog(pd->hwndOwner, jobName.c_str(), destinations);
  if (dialog) DestroyWindow(dialog);
  if (choice < 0 || choice >= (int)destinations.size()) return FALSE;

  auto* job = new PrintJob;
  job->owner = pd->hwndOwner;
  if (choice > 0) job->printer = destinations[(size_t)choice];
  PaperUnits(printing::LocalePaper(), &job->width, &job->height);
  if (!OpenTemporary(job)) {
    ReportFailure(pd->hwndOwner, NextFree(hostPath("printout"), BaseName()));
    delete job;
    return FALSE;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  dc->print = job;
  pd->hDC = dc;
  pd->hDevMode = std::calloc(1, 156);
  pd->hDevNames = std::calloc(1, 16);
  return TRUE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}

int StartDocA(HDC dc, const DOCINFOA* doc) {
  PrintJob* job = JobOf(dc);
  if (!job || job->started || !job->file) return SP_ERROR;
  const char* name = doc && doc->lpszDocName ? doc->lpszDocName : "";
  job->surface = cairo_pdf_surface_create_for_stream(WriteToJob, job, job->width * kPointsPerUnit,
                                                     job->height * kPointsPerUnit);
  if (cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS) {
    DestroySurface(job);
    ReportFailure(job->owner, NextFree(job->folder, job->base));
    return SP_ERROR;
  }
  cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_TITLE, Utf8(name, (int)std::strlen(name)).c_str());
  cairo_pdf_surface_set_metadata(job->surface, CAIRO_PDF_METADATA_CREATOR, "Ridgeback");
  job->cr = cairo_create(job->surface);
  // Device units from the printable area's corner.
  cairo_scale(job->cr, kPointsPerUnit, kPointsPerUnit);
  cairo_translate(job->cr, kOffset, kOffset);
  job->started = true;
  // The PDF is named by the document.
  if (*name) job->base = BaseName(name);
  job->page = 0;
  if (recording) {
    printing::Record r;
    r.document = name;
    records().push_back(r);
    job->record = (int)records().size() - 1;
  }
  return 1;
}

int StartPage(HDC dc) {
  PrintJob* job = JobOf(dc);
  return job && job->started ? 1 : SP_ERROR;
}

int EndPage(HDC dc) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->started) return SP_ERROR;
  cairo_show_page(job->cr);
  ++job->page;
  if (job->record >= 0) ++records()[(size_t)job->record].pageEnds;
  return 1;
}

int EndDoc(HDC dc) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->started) return SP_ERROR;
  job->started = false;
  cairo_status_t status = cairo_status(job->cr);
  cairo_destroy(job->cr);
  job->cr = nullptr;
  cairo_surface_finish(job->surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(job->surface);
  cairo_surface_destroy(job->surface);
  job->surface = nullptr;
  bool ok = status == CAIRO_STATUS_SUCCESS && !job->writeFailed;
  ok = std::fflush(job->file) == 0 && ok;
  ok = std::fclose(job->file) == 0 && ok;
  job->file = nullptr;
  std::string done;
  if (!ok || !Publish(job, &done)) {
    ::unlink(job->temp.c_str());
    job->temp.clear();
    ReportFailure(job->owner, ok ? done : NextFree(job->folder, job->base));
    return SP_ERROR;
  }
  job->temp.clear();  // the file is the user's now
  if (job->record >= 0) {
    printing::Record& r = records()[(size_t)job->record];
    r.file = done;
    r.finished = true;
  }
  if (!job->printer.empty() && RunProgram({"lp", "-d", job->printer, done}) <= 32) {
    std::string text = "The printout could not be sent to " + job->printer + "; it is kept as\n\n" + Absolute(done);
    MessageBoxA(job->owner, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
  }
  return 1;
}

int AbortDoc(HDC dc) {
  PrintJob* job = JobOf(dc);
  if (!job) return SP_ERROR;
  job->started = false;
  DestroySurface(job);
  DropFile(job);
  return 1;
}

namespace platform {

// GetTextExtentPoint32A on a printer DC or one without a bitmap of its own.
bool printTextExtent(HDC dc, const char* text, int count, SIZE* size) {
  if (!dc || dc->magic != kDCMagic || !text || !size || count < 0) return false;
  PrintJob* job = JobOf(dc);
  cairo_t* cr = job && job->cr ? job->cr : MeasuringContext();
  int cell = 0;
  cairo_save(cr);
  bool ok = SetFont(cr, dc, &cell);
  if (ok) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, Utf8(text, count).c_str(), &e);
    size->cx = (LONG)std::lround(e.x_advance);
    size->cy = cell;
  }
  cairo_restore(cr);
  return ok;
}

}  // namespace platform

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->started || !text || count < 0) return FALSE;
  int cell = 0;
  cairo_save(job->cr);
  bool ok = SetFont(job->cr, dc, &cell);
  if (ok) {
    cairo_set_source_rgb(job->cr, 0, 0, 0);
    cairo_move_to(job->cr, x, y + AscentOf(dc, cell));
    cairo_show_text(job->cr, Utf8(text, count).c_str());
  }
  cairo_restore(job->cr);
  if (ok && job->record >= 0) {
    printing::TextCall call;
    call.text.assign(text, (size_t)count);
    call.x = x;
    call.y = y;
    call.height = cell;
    call.weight = dc->font->fontWeight;
    call.page = job->page;
    records()[(size_t)job->record].texts.push_back(call);
  }
  return ok ? TRUE : FALSE;
}

namespace platform {

bool printerCaps(HDC dc, int index, int* value) {
  PrintJob* job = JobOf(dc);
  if (!job) return false;
  switch (index) {
    case PHYSICALWIDTH: *value = job->width; break;
    case PHYSICALHEIGHT: *value = job->height; break;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: *value = kOffset; break;
    case LOGPIXELSX:
    case LOGPIXELSY: *value = kUnitsPerInch; break;
    case HORZRES: *value = job->width - 2 * kOffset; break;
    case VERTRES: *value = job->height - 2 * kOffset; break;
    case BITSPIXEL: *value = 24; break;
    case PLANES: *value = 1; break;
    default: *value = 0; break;
  }
  return true;
}

}  // namespace platform
