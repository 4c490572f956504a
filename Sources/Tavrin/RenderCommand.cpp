#include "RenderCommand.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <typeinfo>

#include <QGuiApplication>

#include "TavrinCore/Foundation/NumberText.h"
#include "TavrinCore/Media/ProjectMedia.h"
#include "TavrinCore/Model/ProjectDocument.h"
#include "TavrinCore/Session/ProjectPreview.h"
#include "TavrinCore/Session/RenderSession.h"

namespace tavrin::CLI {

namespace {

// What drawing text needs before any application object exists: fonts through an offscreen platform. Nothing
// opens a window, and no display is needed.
void ensureDrawing() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavrin";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

std::string typeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? readable.get() : mangled;
}

// "error: ", the user-facing text and, in brackets, what a developer needs to tell the failure apart.
void reportError(std::ostream& err, const std::exception& error) {
    err << "error: " << error.what() << " [" << typeName(error) << ": " << error.what() << "]\n";
}

// The private-information scan that a project with auto mask asks for before it is drawn. The scanner finds
// private text and faces but makes no cover plans yet, so a wanted scan can't complete: it is reported like a
// failed one and nothing is drawn without the covers.
bool hidePrivateInfo(RenderSession& /*session*/, double /*fromMs*/, double /*toMs*/, std::ostream& err) {
    err << "error: couldn't check this video for private info (use --without-auto-mask to export anyway)\n";
    return false;
}

}  // namespace

std::optional<double> numberOption(const std::vector<std::string>& arguments, std::string_view name) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != name) {
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        const std::string& text = arguments[i + 1];
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

int render(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const std::filesystem::path project = arguments.at(1);
    const std::filesystem::path output = arguments.at(2);
    ensureDrawing();

    std::shared_ptr<ProjectDocument> document;
    std::unique_ptr<RenderSession> session;
    try {
        document = std::make_shared<ProjectDocument>(ProjectDocument::open(project));
        ProjectMedia media = ProjectMedia::prepare(*document, true);
        session = std::make_unique<RenderSession>(document, std::move(media));
    } catch (const std::exception& error) {
        reportError(err, error);
        return 1;
    }
    const double height = numberOption(arguments, "--height").value_or(1080);
    const bool scanWanted =
        document->autoMask.isOn() &&
        std::find(arguments.begin(), arguments.end(), "--without-auto-mask") == arguments.end();
    const double t = numberOption(arguments, "--time").value_or(ProjectPreview::firstMomentMs(*document));

    if (scanWanted && !hidePrivateInfo(*session, t, t, err)) {
        return 3;
    }
    try {
        const QImage still = session->renderStill(t, height);
        ProjectPreview::writePNG(still, output);
        out << "rendered " << still.width() << "x" << still.height() << " at source "
            << NumberText::description(t) << "ms -> " << output.string() << "\n";
    } catch (const std::exception& error) {
        reportError(err, error);
        return 1;
    }
    return 0;
}

}  // namespace tavrin::CLI
