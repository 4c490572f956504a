#include "TavrinCore/Model/ExportRange.h"

namespace tavrin {

ExportRange ExportRange::decode(const JSONDecoder& decoder) {
    return {decoder.optional<double>("startSourceMs"), decoder.optional<double>("endSourceMs")};
}

JSONTree ExportRange::encode() const {
    JSONObjectEncoder encoder;
    encoder.optional("startSourceMs", startSourceMs);
    encoder.optional("endSourceMs", endSourceMs);
    return std::move(encoder).tree();
}

}  // namespace tavrin
