// Printing: the print dialog, and a printer device context that draws
// through cairo into a PDF in the working folder's "printout" folder: the
// figures, fills, blits and text of the GDI calls, through the DC's origins
// and world transform, with the abort procedure at each page's end. Text
// is drawn by cairo with the font table's faces, unhinted, so that what is
// measured is what is drawn.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <ft2build.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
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
std::string printoutName;  // the next document's file name, when one was given

std::vector<printing::Record>& records() {
  static auto* r = new std::vector<printing::Record>;
  return *r;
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
  int copies = 1;              // the printer's; the PDF is written once
  bool collate = false;
  std::string folder, base;    // "printout" as the file system has it; the name
  std::string named;           // the file name the program gave, if any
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
  cairo_matrix_t paper{};     // device units on the paper
  ABORTPROC abortProc = nullptr;
  bool aborted = false;
  bool paperLaid = false;  // the page's white, laid before its first drawing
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

// A document's name as a file name in "printout".
std::string BaseName(const std::string& document = jobName) {
  std::string name;
  for (char c : document) name += ((unsigned char)c < 32 || c == '/' || c == '\\' || c == ':') ? '_' : c;
  if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
  return name;
}

// The printout of a document is "<name>.pdf" in the working folder's
// "printout"; a name already taken goes on as "<name> (2).pdf" and so on.
std::string Numbered(const std::string& folder, const std::string& name, int n) {
  if (n <= 1) return folder + "/" + name + ".pdf";
  return folder + "/" + name + " (" + std::to_string(n) + ").pdf";
}

std::string NextFree(const std::string& folder, const std::string& name) {
  for (int n = 1; n <= 9999; ++n) {
    std::string path = Numbered(folder, name, n);
    if (::access(path.c_str(), F_OK) != 0) return path;
  }
  return Numbered(folder, name, 9999);
}

mode_t CurrentUmask() {
  mode_t m = ::umask(022);
  ::umask(m);
  return m;
}

// The PDF is written under a temporary name in "printout" and takes its
// numbered name only when it is whole: a print that fails or is killed
// never leaves a PDF that looks finished.
bool OpenTemporary(PrintJob* job) {
  job->folder = Absolute(hostPath("printout"));
  job->base = BaseName(job->named.empty() ? jobName : job->named);
  std::string temp = job->folder + "/.printing-XXXXXX.pdf";
  std::vector<char> buf(temp.begin(), temp.end());
  buf.push_back(0);
  int fd = ::mkostemps(buf.data(), 4, O_CLOEXEC);
  if (fd < 0) return false;
  // The printout is the user's to read and hand on, as any file they make:
  // the temporary name's 0600 becomes what the umask gives.
  ::fchmod(fd, 0666 & ~CurrentUmask());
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

// The finished PDF handed to lp: every value one argument, no shell.
std::vector<std::string> PrinterCommand(const PrintJob& job, const std::string& pdf) {
  std::vector<std::string> argv = {"lp", "-d", job.printer};
  if (job.copies > 1) {
    argv.insert(argv.end(), {"-n", std::to_string(job.copies)});
    if (job.collate) argv.insert(argv.end(), {"-o", "collate=true"});
  }
  argv.push_back(pdf);  // absolute: never read as an option
  return argv;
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

// A page is white paper drawn under its first drawing: a PDF page is a
// group of its own, and exclusive or (the difference of colours) needs the
// white under it to invert. (Laid at once it would make a page of its own
// after the last one.)
void WhitePaper(PrintJob* job) {
  cairo_save(job->cr);
  cairo_identity_matrix(job->cr);
  cairo_set_source_rgb(job->cr, 1, 1, 1);
  cairo_paint(job->cr);
  cairo_restore(job->cr);
}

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
void NamePrintout(const std::string& name) { printoutName = name; }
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

BOOL PrintDlgA(PRINTDLGA* pd) {
  if (!pd || pd->lStructSize < sizeof(PRINTDLGA)) return FALSE;
  pd->hDC = nullptr;
  pd->hDevMode = pd->hDevNames = nullptr;
  // A name given for this print goes with this dialog, chosen or not.
  std::string named;
  named.swap(printoutName);
  if (std::strcmp(backend().name(), "headless") == 0) {
    std::fprintf(stderr, "print dialog: %s\n", jobName.c_str());
    std::fflush(stderr);
  }
  std::vector<std::string> destinations = {"PDF file"};
  for (auto& p : printing::Printers()) destinations.push_back(p);
  PrintChoice choice = runPrintDialog(pd, destinations);
  if (choice.destination < 0 || choice.destination >= (int)destinations.size()) return FALSE;
  pd->hDevMode = std::calloc(1, 156);
  pd->hDevNames = std::calloc(1, 16);
  if (!(pd->Flags & PD_RETURNDC)) return TRUE;

  auto* job = new PrintJob;
  job->owner = pd->hwndOwner;
  job->named = named;
  // "Print to file" keeps the PDF only.
  if (choice.destination > 0 && !choice.toFile) job->printer = destinations[(size_t)choice.destination];
  job->copies = choice.copies;
  job->collate = choice.collate;
  PaperUnits(printing::LocalePaper(), &job->width, &job->height);
  if (!OpenTemporary(job)) {
    ReportFailure(pd->hwndOwner, NextFree(hostPath("printout"), job->base));
    delete job;
    GlobalFree(pd->hDevMode);
    GlobalFree(pd->hDevNames);
    pd->hDevMode = pd->hDevNames = nullptr;
    return FALSE;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  dc->print = job;
  pd->hDC = dc;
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
  cairo_get_matrix(job->cr, &job->paper);
  job->paperLaid = false;
  job->started = true;
  // The PDF is named as the program asked, else by the document.
  if (!job->named.empty())
    job->base = BaseName(job->named);
  else if (*name)
    job->base = BaseName(name);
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

namespace {

// The job ends with nothing kept or sent.
void Abandon(PrintJob* job) {
  job->started = false;
  job->aborted = true;
  DestroySurface(job);
  DropFile(job);
  if (job->record >= 0) records()[(size_t)job->record].aborted = true;
}

}  // namespace

int SetAbortProc(HDC dc, ABORTPROC proc) {
  PrintJob* job = JobOf(dc);
  if (!job) return SP_ERROR;
  job->abortProc = proc;
  return 1;
}

int EndPage(HDC dc) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->started) return SP_ERROR;
  cairo_show_page(job->cr);
  job->paperLaid = false;
  ++job->page;
  if (job->record >= 0) ++records()[(size_t)job->record].pageEnds;
  // The procedure lets the program handle its messages (its Cancel) while
  // the page goes out; FALSE ends the job.
  if (job->abortProc && !job->abortProc(dc, 0)) {
    if (JobOf(dc) == job) Abandon(job);
    return SP_APPABORT;
  }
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
  if (!job->printer.empty() && RunProgram(PrinterCommand(*job, done)) <= 32) {
    std::string text = "The printout could not be sent to " + job->printer + "; it is kept as\n\n" + Absolute(done);
    MessageBoxA(job->owner, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
  }
  return 1;
}

int AbortDoc(HDC dc) {
  PrintJob* job = JobOf(dc);
  if (!job) return SP_ERROR;
  Abandon(job);
  return 1;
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
    // the printable size in whole millimetres
    case HORZSIZE: *value = (int)((job->width - 2 * kOffset) * 25.4 / kUnitsPerInch); break;
    case VERTSIZE: *value = (int)((job->height - 2 * kOffset) * 25.4 / kUnitsPerInch); break;
    case BITSPIXEL: *value = 24; break;
    case PLANES: *value = 1; break;
    case NUMCOLORS: *value = 256; break;  // a colour device
    case TECHNOLOGY: *value = DT_RASPRINTER; break;
    default: *value = 0; break;
  }
  return true;
}

}  // namespace platform

// ---- drawing on the page ------------------------------------------------------------

namespace platform {

namespace {

PrintJob* Drawing(HDC dc) {
  PrintJob* job = JobOf(dc);
  if (!job || !job->started || !job->cr) return nullptr;
  if (!job->paperLaid) {
    WhitePaper(job);
    job->paperLaid = true;
  }
  return job;
}

std::string Hex(COLORREF c) {
  char b[8];
  std::snprintf(b, sizeof b, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return b;
}

void Note(HDC dc, const std::string& what) {
  PrintJob* job = JobOf(dc);
  if (!job || job->record < 0) return;
  printing::DrawCall call;
  call.what = what;
  call.page = job->page;
  records()[(size_t)job->record].draws.push_back(call);
}

std::string Numbers(std::initializer_list<long> v) {
  std::string out;
  for (long n : v) out.append(" ").append(std::to_string(n));
  return out;
}

std::string PenText(HDC dc) {
  PlatformObject* p = dc->pen;
  if (!isObject(p) || p->style == PS_NULL) return " pen none";
  return " pen " + std::to_string(p->style) + " " + std::to_string(p->penWidth) + " " + Hex(trueColourOf(dc, p->color));
}

std::string BrushText(HDC dc) {
  PlatformObject* b = dc->brush;
  if (!isObject(b) || b->style == BS_NULL) return " brush none";
  return " brush " + Hex(trueColourOf(dc, b->color));
}

void Source(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// The context set to the DC's logical units: the page, the clip (device
// units), the origins and the world transform. Paired with cairo_restore.
cairo_t* Begin(HDC dc, PrintJob* job) {
  cairo_t* cr = job->cr;
  cairo_save(cr);
  cairo_set_matrix(cr, &job->paper);
  if (dc->clipped) {
    cairo_rectangle(cr, dc->clip.left, dc->clip.top, dc->clip.right - dc->clip.left, dc->clip.bottom - dc->clip.top);
    cairo_clip(cr);
  }
  cairo_translate(cr, dc->viewportOrg.x - dc->windowOrg.x, dc->viewportOrg.y - dc->windowOrg.y);
  const XFORM& x = dc->xform;
  cairo_matrix_t m;
  cairo_matrix_init(&m, x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
  cairo_transform(cr, &m);
  return cr;
}

// Strokes the path with the DC's pen: a cosmetic pen is one device unit
// wide whatever the transform; a dotted one runs 3 on and 3 off.
void StrokePen(HDC dc, cairo_t* cr) {
  PlatformObject* p = dc->pen;
  if (!isObject(p) || p->style == PS_NULL) {
    cairo_new_path(cr);
    return;
  }
  Source(cr, trueColourOf(dc, p->color));
  double w = p->penWidth;
  if (w <= 1) {
    // cairo's device units are points: one printer unit is a fraction.
    double ux = kPointsPerUnit, uy = 0;
    cairo_device_to_user_distance(cr, &ux, &uy);
    w = std::hypot(ux, uy);
  }
  cairo_set_line_width(cr, w);
  if (p->style == PS_DOT) {
    double dash[2] = {3 * w, 3 * w};
    if (dc->bkMode == OPAQUE) {
      cairo_save(cr);
      Source(cr, trueColourOf(dc, dc->bkColor));
      cairo_stroke_preserve(cr);
      cairo_restore(cr);
    }
    cairo_set_dash(cr, dash, 2, 0);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

bool FillBrush(HDC dc, cairo_t* cr) {
  PlatformObject* b = dc->brush;
  if (!isObject(b) || b->style == BS_NULL) return false;
  Source(cr, trueColourOf(dc, b->color));
  cairo_fill_preserve(cr);
  return true;
}

// A shape: filled with the brush inside its box, outlined with the pen on
// its inner edge.
template <typename Path>
bool Shape(HDC dc, const std::string& what, Path path) {
  PrintJob* job = Drawing(dc);
  if (!job) return false;
  cairo_t* cr = Begin(dc, job);
  path(cr, 0.0);
  FillBrush(dc, cr);
  cairo_new_path(cr);
  path(cr, 0.5);
  StrokePen(dc, cr);
  cairo_restore(cr);
  Note(dc, what + PenText(dc) + BrushText(dc));
  return true;
}

// A bitmap of a memory DC as an image of its colours.
cairo_surface_t* ImageOf(HDC src, const RECT& from) {
  PlatformObject* b = isDC(src) ? src->bitmap : nullptr;
  if (!isObject(b) || b->kind != PlatformObject::Bitmap || src->print || src->wnd) return nullptr;
  if (b->bitCount != 8 && b->bitCount != 24 && b->bitCount != 32) return nullptr;
  int w = from.right - from.left, h = from.bottom - from.top;
  if (w <= 0 || h <= 0) return nullptr;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return nullptr;
  }
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(data + (size_t)y * stride);
    int sy = from.top + y;
    for (int x = 0; x < w; ++x) {
      int sx = from.left + x;
      uint32_t v = 0xFFFFFF;  // outside the bitmap: nothing to copy, white
      if (sx >= 0 && sy >= 0 && sx < b->width && sy < b->height) {
        const uint8_t* row = b->row(sy);
        if (b->bitCount == 8) {
          const RGBQUAD& q = b->colors[row[sx]];
          v = (uint32_t)q.rgbRed << 16 | (uint32_t)q.rgbGreen << 8 | q.rgbBlue;
        } else {
          const uint8_t* p = row + (size_t)sx * (b->bitCount / 8);
          v = (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        }
      }
      out[x] = v;
    }
  }
  cairo_surface_mark_dirty(img);
  return img;
}

std::string TransformText(HDC dc) {
  const XFORM& x = dc->xform;
  char b[160];
  std::snprintf(b, sizeof b, " %g %g %g %g %g %g origins %ld %ld %ld %ld", x.eM11, x.eM12, x.eM21, x.eM22, x.eDx,
                x.eDy, (long)dc->viewportOrg.x, (long)dc->viewportOrg.y, (long)dc->windowOrg.x,
                (long)dc->windowOrg.y);
  return b;
}

// The printer's faces are its own: each font file is opened again on a
// FreeType library of the printer's, so that the sizes the screen's text
// sets on its faces never reach a page (cairo takes the size of a face it
// was given as its own). Made once per file and kept, as cairo keeps them.
cairo_font_face_t* CairoFace(const std::string& file) {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  static auto* faces = new std::map<std::string, cairo_font_face_t*>;
  if (!library || file.empty()) return nullptr;
  auto it = faces->find(file);
  if (it != faces->end()) return it->second;
  FT_Face face = nullptr;
  cairo_font_face_t* f = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
    f = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(f) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(f);
      FT_Done_Face(face);
      f = nullptr;
    }
  }
  (*faces)[file] = f;
  return f;
}

bool SetFont(cairo_t* cr, HDC dc) {
  FaceMetrics m;
  std::string file;
  if (!fontFace(dc, &file) || !fontMetrics(dc, &m)) return false;
  cairo_font_face_t* face = CairoFace(file);
  if (!face) return false;
  cairo_set_font_face(cr, face);
  cairo_matrix_t fm;
  cairo_matrix_init_scale(&fm, m.em * m.xScale, m.em);
  cairo_set_font_matrix(cr, &fm);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  return true;
}

}  // namespace

PlatformObject* printerSystemFont() {
  static PlatformObject* font = [] {
    PlatformObject* f = CreateFontA(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    f->stock = true;
    return f;
  }();
  return font;
}

bool printActive(HDC dc) { return Drawing(dc) != nullptr; }

bool printTransformChanged(HDC dc, const char* what) {
  if (!JobOf(dc)) return false;
  Note(dc, std::string(what) + TransformText(dc));
  return true;
}

bool printLine(HDC dc, double x0, double y0, double x1, double y1) {
  PrintJob* job = Drawing(dc);
  if (!job) return false;
  cairo_t* cr = Begin(dc, job);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  StrokePen(dc, cr);
  cairo_restore(cr);
  Note(dc, "LineTo" + Numbers({std::lround(x0), std::lround(y0), std::lround(x1), std::lround(y1)}) + PenText(dc));
  return true;
}

bool printRectangle(HDC dc, int l, int t, int r, int b) {
  return Shape(dc, "Rectangle" + Numbers({l, t, r, b}), [&](cairo_t* cr, double in) {
    cairo_rectangle(cr, std::min(l, r) + in, std::min(t, b) + in, std::abs(r - l) - 2 * in, std::abs(b - t) - 2 * in);
  });
}

bool printEllipse(HDC dc, int l, int t, int r, int b) {
  return Shape(dc, "Ellipse" + Numbers({l, t, r, b}), [&](cairo_t* cr, double in) {
    double w = std::abs(r - l) - 2 * in, h = std::abs(b - t) - 2 * in;
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, (l + r) / 2.0, (t + b) / 2.0);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
  });
}

bool printPolygon(HDC dc, const POINT* pts, int n) {
  std::string what = "Polygon";
  for (int i = 0; i < n; ++i) what += Numbers({pts[i].x, pts[i].y});
  return Shape(dc, what, [&](cairo_t* cr, double) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (int i = 0; i < n; ++i) (i ? cairo_line_to : cairo_move_to)(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
  });
}

bool printFill(HDC dc, const RECT& r, COLORREF rgb, const char* what) {
  PrintJob* job = Drawing(dc);
  if (!job) return false;
  cairo_t* cr = Begin(dc, job);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  Source(cr, rgb);
  cairo_fill(cr);
  cairo_restore(cr);
  if (what) Note(dc, what + Numbers({r.left, r.top, r.right, r.bottom}) + " " + Hex(rgb));
  return true;
}

bool printFrame(HDC dc, const RECT& r, COLORREF rgb) {
  PrintJob* job = Drawing(dc);
  if (!job) return false;
  cairo_t* cr = Begin(dc, job);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_rectangle(cr, r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
  Source(cr, rgb);
  cairo_fill(cr);
  cairo_restore(cr);
  Note(dc, "FrameRect" + Numbers({r.left, r.top, r.right, r.bottom}) + " " + Hex(rgb));
  return true;
}

bool printInvert(HDC dc, const RECT& r, const char* what) {
  PrintJob* job = Drawing(dc);
  if (!job) return false;
  cairo_t* cr = Begin(dc, job);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_restore(cr);
  Note(dc, std::string(what) + Numbers({r.left, r.top, r.right, r.bottom}) + " invert");
  return true;
}

bool printBlit(HDC dst, const RECT& to, HDC src, const RECT& from, DWORD rop, const char* what) {
  PrintJob* job = Drawing(dst);
  if (!job || (rop != SRCCOPY && rop != SRCINVERT)) return false;
  cairo_surface_t* img = ImageOf(src, from);
  if (!img) return false;
  cairo_t* cr = Begin(dst, job);
  double w = to.right - to.left, h = to.bottom - to.top;
  cairo_rectangle(cr, to.left, to.top, w, h);
  cairo_clip(cr);
  cairo_translate(cr, to.left, to.top);
  cairo_scale(cr, w / (from.right - from.left), h / (from.bottom - from.top));
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), dst->stretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Exclusive or on the page is the difference of the colours: the same
  // wherever the page under the picture is white or black.
  if (rop == SRCINVERT) cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
  char r[16];
  std::snprintf(r, sizeof r, " rop %08x", (unsigned)rop);
  Note(dst, what + Numbers({to.left, to.top, to.right, to.bottom}) + " from" +
                Numbers({from.left, from.top, from.right, from.bottom}) + r);
  return true;
}

bool printGlyphs(HDC dc, double x, double baseline, const char* text, int count, COLORREF rgb, const int* dx,
                 const RECT* clip) {
  PrintJob* job = Drawing(dc);
  if (!job) return false;
  cairo_t* cr = Begin(dc, job);
  bool ok = SetFont(cr, dc);
  if (ok) {
    if (clip) {
      cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
      cairo_clip(cr);
    }
    Source(cr, rgb);
    if (!dx && dc->charExtra == 0) {
      cairo_move_to(cr, x, baseline);
      cairo_show_text(cr, Utf8(text, count).c_str());
    } else {
      double at = x;
      for (int i = 0; i < count; ++i) {
        std::string one = Utf8(text + i, 1);
        cairo_move_to(cr, at, baseline);
        cairo_show_text(cr, one.c_str());
        if (dx) {
          at += dx[i];
        } else {
          cairo_text_extents_t e;
          cairo_text_extents(cr, one.c_str(), &e);
          at += e.x_advance + dc->charExtra;
        }
      }
    }
  }
  cairo_restore(cr);
  return ok;
}

double printAdvance(HDC dc, const char* text, int count) {
  if (!text || count <= 0) return 0;
  cairo_t* cr = MeasuringContext();
  cairo_save(cr);
  double w = 0;
  if (SetFont(cr, dc)) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, Utf8(text, count).c_str(), &e);
    w = e.x_advance;
  }
  cairo_restore(cr);
  return w;
}

void printNoteText(HDC dc, const char* text, int count, int x, int y) {
  PrintJob* job = JobOf(dc);
  if (!job || job->record < 0) return;
  PlatformObject* font = dc->font == stockObject(SYSTEM_FONT) ? printerSystemFont() : dc->font;
  printing::TextCall call;
  call.text.assign(text, (size_t)count);
  call.x = x;
  call.y = y;
  if (isObject(font)) {
    call.height = font->fontHeight;
    call.weight = font->fontWeight;
    call.italic = font->fontItalic;
    call.face = font->faceName;
  }
  call.page = job->page;
  records()[(size_t)job->record].texts.push_back(call);
}

}  // namespace platform
