#include "TavrinCore/Assets/Brand.h"

#include "TavrinCore/Platform/BundledResources.h"

namespace tavrin::Brand {

std::optional<std::filesystem::path> acknowledgements() {
    if (auto legal = BundledResources::directory("Legal")) {
        return *legal / "Acknowledgements.txt";
    }
    return std::nullopt;
}

}  // namespace tavrin::Brand
