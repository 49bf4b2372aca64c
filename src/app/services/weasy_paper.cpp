/*
 * Turns a page's HTML into PDF bytes with WeasyPrint in a Python child process, then writes them
 * to a file or draws them into a GTK print operation. Both ways start at laid_out: pdf stores its
 * bytes as they are, while run_print loads them into poppler and paints page after page.
 * locale_page_setup gives the paper size to the layout's stylesheet and to GTK alike, so the two
 * agree. print, pdf and print_to_file refuse to run off the main thread, and laid_out blocks its
 * caller until the child has answered.
 */
#include "app/services/weasy_paper.h"

#include "app/services/active_window.h"
#include "app/services/main_thread.h"

#include "core/atomic_file.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <poppler.h>

#include <fstream>
#include <langinfo.h>
#include <locale.h>

namespace zorv_mac::services {

namespace {

using zorv_core::Error;
using zorv_core::make_unexpected;

// Reads the HTML from standard input and writes the PDF to standard output. Only data:
// addresses and this computer's pictures, styles and fonts (file: addresses, by their
// extension) are read: laying a page out never reaches the network, and a page cannot
// carry another local file into the PDF (as an attachment, say).
constexpr char const* layout_program = R"(
import os.path, sys, urllib.parse
from weasyprint import HTML, CSS, default_url_fetcher
readable = {'.png', '.jpg', '.jpeg', '.gif', '.webp', '.svg', '.bmp', '.tif', '.tiff', '.avif', '.heic',
            '.css', '.ttf', '.otf', '.woff', '.woff2'}
def fetch(url, *args, **kwargs):
    if url.startswith('data:'):
        return default_url_fetcher(url, *args, **kwargs)
    if url.startswith('file:'):
        extension = os.path.splitext(urllib.parse.urlparse(url).path)[1].lower()
        if extension in readable:
            return default_url_fetcher(url, *args, **kwargs)
    raise ValueError('only pictures, styles and fonts of this computer are read')
html = sys.stdin.buffer.read().decode('utf-8', 'replace')
document = HTML(string=html, url_fetcher=fetch).render(stylesheets=[CSS(string=sys.argv[1], url_fetcher=fetch)])
if len(sys.argv) > 2:
    document.metadata.title = sys.argv[2]
document.write_pdf(sys.stdout.buffer)
)";

// Takes the error over and frees it, so call it once per error and do not touch the pointer
// afterwards. A null error gives the fallback words.
std::string gerror_text(GError* error) {
    std::string text = error && error->message ? error->message : "no reason given";
    if (error)
        g_error_free(error);
    return text;
}

// The interpreter WeasyPrint was installed for, from its program's first line; the
// system's python3 when that cannot be read.
std::string interpreter() {
    std::string found = "/usr/bin/python3";
    gchar* program = g_find_program_in_path("weasyprint");
    if (!program)
        return found;
    std::ifstream in(program);
    g_free(program);
    std::string line;
    // "#!/opt/venv/bin/python" gives "/opt/venv/bin/python". A line with a space, such as
    // "#!/usr/bin/env python3", names a program with an argument, which could not be started as
    // one path, so the default stays.
    if (std::getline(in, line) && line.starts_with("#!/") && line.find(' ') == std::string::npos)
        found = line.substr(2);
    return found;
}

// Owns the poppler document. In run_print it is declared before the print operation, whose draw
// handler holds the same pointer without a reference, and it lives until the run is over.
struct Pages {
    PopplerDocument* document = nullptr;
    ~Pages() {
        if (document)
            g_object_unref(document);
    }
};

// Shared by the dialog and the export: the action chooses between them, and file is set for the
// export alone.
zorv_core::Result<void> run_print(paper::Page const& page, GtkPrintOperationAction action, std::filesystem::path const* file) {
    // gtk_init_check reports a missing display as false where gtk_init would end the program.
    if (!gtk_is_initialized() && !gtk_init_check())
        return make_unexpected(Error::failed("no display could be opened").context(paper::not_written));
    auto pdf = ZORV_TRY(laid_out(page));
    // g_bytes_new copies the PDF and the document takes its own reference, so this one can be
    // dropped at once.
    GBytes* bytes = g_bytes_new(pdf.data(), pdf.size());
    GError* error = nullptr;
    Pages pages{poppler_document_new_from_bytes(bytes, nullptr, &error)};
    g_bytes_unref(bytes);
    if (!pages.document)
        return make_unexpected(Error::failed(gerror_text(error)).context(paper::not_laid_out));

    auto setup = locale_page_setup();
    GtkPrintOperation* operation = gtk_print_operation_new();
    GtkPageSetup* paper_setup = gtk_page_setup_new();
    GtkPaperSize* size = gtk_paper_size_new_custom("tallowin", "tallowin", setup.width, setup.height, GTK_UNIT_POINTS);
    gtk_page_setup_set_paper_size(paper_setup, size);
    gtk_paper_size_free(size);
    // The laid-out pages carry their own margins.
    for (auto* set : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin, gtk_page_setup_set_left_margin,
                      gtk_page_setup_set_right_margin})
        set(paper_setup, 0, GTK_UNIT_POINTS);
    gtk_print_operation_set_default_page_setup(operation, paper_setup);
    g_object_unref(paper_setup);
    // Puts the drawing origin at the corner of the paper instead of inside GTK's margins.
    gtk_print_operation_set_use_full_page(operation, TRUE);
    gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
    // GTK asks for pages 0 to n - 1, which is also how poppler numbers them, so the draw handler
    // passes the number straight on.
    gtk_print_operation_set_n_pages(operation, poppler_document_get_n_pages(pages.document));
    if (page.title)
        gtk_print_operation_set_job_name(operation, page.title->c_str());
    if (file)
        gtk_print_operation_set_export_filename(operation, file->c_str());
    // The plus sign turns the lambda into a plain function pointer for the signal, so it cannot
    // capture; the document comes in through data.
    auto draw = +[](GtkPrintOperation*, GtkPrintContext* context, int number, gpointer data) {
        auto* document = static_cast<PopplerDocument*>(data);
        PopplerPage* one = poppler_document_get_page(document, number);
        if (!one)
            return;
        double width = 0, height = 0;
        poppler_page_get_size(one, &width, &height);
        cairo_t* cr = gtk_print_context_get_cairo_context(context);
        // One factor for both directions keeps the proportions: a page 595 points wide on a
        // context 612 wide is drawn at about 1.03. A page without a width is drawn at 1.
        double const scale = width > 0 ? gtk_print_context_get_width(context) / width : 1;
        cairo_save(cr);
        cairo_scale(cr, scale, scale);
        poppler_page_render_for_printing(one, cr);
        cairo_restore(cr);
        g_object_unref(one);
    };
    g_signal_connect(operation, "draw-page", G_CALLBACK(draw), pages.document);
    auto const result = gtk_print_operation_run(operation, action, active_window(), &error);
    g_object_unref(operation);
    // A cancelled dialog is no error and returns success, as a finished job does.
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR)
        return make_unexpected(Error::failed(gerror_text(error)).context(paper::not_written));
    return {};
}

class WeasyPaper final : public paper::Paper {
public:
    void print(paper::Page const& page) override {
        if (!on_main_thread())
            return;
        (void)run_print(page, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr);  // printing ends silently
    }

    zorv_core::Result<void> pdf(paper::Page const& page, std::filesystem::path const& path) override {
        if (!on_main_thread())
            return make_unexpected(Error::failed(paper::off_main_thread));
        auto bytes = ZORV_TRY(laid_out(page));
        // Written through atomic_file with the complete PDF in hand, so a failed layout does not
        // touch the file at the path.
        if (auto written = zorv_core::atomic_file::write(path, bytes); !written)
            return make_unexpected(std::move(written.error()).context(paper::not_written));
        return {};
    }
};

}

paper::PageSetup locale_page_setup() {
    double width_mm = 210, height_mm = 297;
    // The empty name takes the paper category from the environment, and the program's own locale
    // is left as it is.
    locale_t const paper = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
    if (paper != static_cast<locale_t>(0)) {
        // glibc hands both numbers over in the pointer's place.
        auto const width = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, paper)));
        auto const height = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, paper)));
        ::freelocale(paper);
        // Both numbers must be plausible or neither is used, so that one bad value cannot mix with
        // an A4 side.
        if (width > 0 && height > 0 && width < 10000 && height < 10000) {
            width_mm = width;
            height_mm = height;
        }
    }
    // Millimetres to points, 72 to the inch: 210 × 297 becomes about 595.28 × 841.89.
    return paper::page_setup(width_mm * 72 / 25.4, height_mm * 72 / 25.4);
}

zorv_core::Result<std::string> laid_out(paper::Page const& page) {
    auto const python = interpreter();
    auto const style = paper::page_style(locale_page_setup());
    // After -c the program sees the style as sys.argv[1] and the title as sys.argv[2], so their
    // order counts. -I keeps Python's environment variables and the user's own packages out. The
    // array borrows its strings, which must live until the child has started.
    std::vector<char const*> argv{python.c_str(), "-I", "-c", layout_program, style.c_str()};
    if (page.title)
        argv.push_back(page.title->c_str());
    argv.push_back(nullptr);

    GError* error = nullptr;
    GSubprocess* child = g_subprocess_newv(argv.data(),
                                           GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                            G_SUBPROCESS_FLAGS_STDERR_PIPE),
                                           &error);
    if (!child)
        return make_unexpected(Error::failed("WeasyPrint could not start: " + gerror_text(error)).context(paper::not_laid_out));
    GBytes* input = g_bytes_new(page.html.data(), page.html.size());
    GBytes* output = nullptr;
    GBytes* errors = nullptr;
    // Feeds the input while draining both outputs, so a full pipe on one side cannot stall the
    // other.
    bool const talked = g_subprocess_communicate(child, input, nullptr, &output, &errors, &error);
    g_bytes_unref(input);
    std::string pdf, said;
    if (output) {
        gsize size = 0;
        auto const* data = static_cast<char const*>(g_bytes_get_data(output, &size));
        // Assigned with its size, since a PDF may hold zero bytes; empty output can come as a null
        // pointer.
        pdf.assign(data ? data : "", size);
        g_bytes_unref(output);
    }
    if (errors) {
        gsize size = 0;
        auto const* data = static_cast<char const*>(g_bytes_get_data(errors, &size));
        said.assign(data ? data : "", size);
        g_bytes_unref(errors);
    }
    // The exit status has a meaning only after a normal exit, so a child ended by a signal counts
    // as failed.
    bool const succeeded = talked && g_subprocess_get_if_exited(child) && g_subprocess_get_exit_status(child) == 0;
    g_object_unref(child);
    if (!talked)
        return make_unexpected(Error::failed(gerror_text(error)).context(paper::not_laid_out));
    // The status alone is not enough: output that does not begin as a PDF is refused even after
    // exit code 0.
    if (!succeeded || !pdf.starts_with("%PDF-")) {
        // The last line WeasyPrint wrote says why.
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
            said.pop_back();
        // Once the trailing line ends are gone, "Traceback\nValueError: bad\n" leaves "ValueError:
        // bad". Without the trimming the last line would be empty.
        auto const last = said.rfind('\n');
        auto reason = last == std::string::npos ? said : said.substr(last + 1);
        return make_unexpected(Error::failed(reason.empty() ? "WeasyPrint wrote no PDF" : reason).context(paper::not_laid_out));
    }
    return pdf;
}

zorv_core::Result<void> print_to_file(paper::Page const& page, std::filesystem::path const& path) {
    if (!on_main_thread())
        return make_unexpected(Error::failed(paper::off_main_thread));
    return run_print(page, GTK_PRINT_OPERATION_ACTION_EXPORT, &path);
}

std::shared_ptr<paper::Paper> weasy_paper() { return std::make_shared<WeasyPaper>(); }

}
