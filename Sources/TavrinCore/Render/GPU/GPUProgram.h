#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A linked vertex and fragment shader of the current context, with its uniform locations looked up once.
class GPUProgram {
public:
    // Compiles the fragment source with the shared full-screen vertex shader; throws StudioError (render) with the
    // compiler's log when either does not compile or link. name appears in the message.
    GPUProgram(std::string_view name, const std::string& fragmentSource);
    ~GPUProgram();
    GPUProgram(const GPUProgram&) = delete;
    GPUProgram& operator=(const GPUProgram&) = delete;

    unsigned id() const { return id_; }
    // -1 when the program has no such active uniform. name should outlive the program (a literal or a table).
    int uniform(const char* name);

    static const char* vertexSource();

private:
    unsigned id_ = 0;
    std::vector<std::pair<const char*, int>> locations_;
};

}  // namespace tavrin
