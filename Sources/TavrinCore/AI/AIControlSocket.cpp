#include "TavrinCore/AI/AIControlSocket.h"

namespace tavrin::AIControlSocket {

std::filesystem::path path(const RuntimeDirectory::Environment& environment) {
    if (auto overridden = environment("TAVRIN_AI_SOCKET"); overridden && !overridden->empty()) {
        if (*overridden == "~" || overridden->starts_with("~/")) {
            return environment("HOME").value_or("") + overridden->substr(1);
        }
        return *overridden;
    }
    return RuntimeDirectory::location(environment) / "ai-control.sock";
}

std::filesystem::path path() { return path(RuntimeDirectory::processEnvironment()); }

}  // namespace tavrin::AIControlSocket
