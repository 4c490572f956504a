#include "TavrinCore/Export/VideoFormat.h"

namespace tavrin {

const std::vector<std::uint8_t>& VideoFormat::configuration() const {
    static const std::vector<std::uint8_t> none;
    const auto found = extensions.atoms.find(codecType == "hvc1" ? "hvcC" : "avcC");
    return found == extensions.atoms.end() ? none : found->second;
}

}  // namespace tavrin
