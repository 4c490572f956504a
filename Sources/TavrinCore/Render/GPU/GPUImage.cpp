#include "TavrinCore/Render/GPU/GPUImage.h"

#include <cstring>
#include <mutex>

#include "TavrinCore/Render/GPU/ImageNode.h"

namespace tavrin {

namespace {

// Released nodes wait here to be reused, so that a frame's recipe allocates nothing in steady state.
struct NodePool {
    std::mutex mutex;
    std::vector<ImageNode*> idle;
};

NodePool& nodePool() {
    static NodePool* pool = new NodePool();  // never destroyed: nodes may be released during static destruction
    return *pool;
}

constexpr std::size_t maxIdleNodes = 4096;

float toLinear(double x) {
    const double s = x < 0 ? -1 : 1;
    x = std::abs(x);
    return float(s * (x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4)));
}

KernelArguments::Entry& slot(KernelArguments& arguments, const char* name) {
    for (int i = 0; i < arguments.count; ++i) {
        if (std::strcmp(arguments.entries[std::size_t(i)].name, name) == 0) {
            return arguments.entries[std::size_t(i)];
        }
    }
    if (arguments.count >= KernelArguments::capacity) {
        throw std::length_error("too many kernel arguments");
    }
    auto& entry = arguments.entries[std::size_t(arguments.count++)];
    entry.name = name;
    return entry;
}

}  // namespace

LinearRGBA LinearRGBA::fromSRGB(double red, double green, double blue, double alpha) {
    const auto a = float(alpha);
    return {toLinear(red) * a, toLinear(green) * a, toLinear(blue) * a, a};
}

KernelArguments& KernelArguments::set(const char* name, float x) { return set(name, x, 0, 0, 0), setComponents(name, 1); }
KernelArguments& KernelArguments::set(const char* name, float x, float y) {
    return set(name, x, y, 0, 0), setComponents(name, 2);
}
KernelArguments& KernelArguments::set(const char* name, float x, float y, float z) {
    return set(name, x, y, z, 0), setComponents(name, 3);
}
KernelArguments& KernelArguments::set(const char* name, float x, float y, float z, float w) {
    auto& entry = slot(*this, name);
    entry.components = 4;
    entry.values = {x, y, z, w};
    return *this;
}
KernelArguments& KernelArguments::setComponents(const char* name, int components) {
    slot(*this, name).components = components;
    return *this;
}
KernelArguments& KernelArguments::setInteger(const char* name, int value) {
    auto& entry = slot(*this, name);
    entry.components = 0;
    entry.integer = value;
    return *this;
}
const KernelArguments::Entry* KernelArguments::find(const char* name) const {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(entries[std::size_t(i)].name, name) == 0) {
            return &entries[std::size_t(i)];
        }
    }
    return nullptr;
}

RefPtr<ImageNode> ImageNode::make(ImageOp op) {
    ImageNode* node = nullptr;
    {
        NodePool& pool = nodePool();
        std::lock_guard lock(pool.mutex);
        if (!pool.idle.empty()) {
            node = pool.idle.back();
            pool.idle.pop_back();
        }
    }
    if (!node) {
        node = new ImageNode();
    }
    node->op = op;
    return RefPtr<ImageNode>(node);
}

void ImageNode::release() const {
    if (!dropReference()) {
        return;
    }
    auto* node = const_cast<ImageNode*>(this);
    // Let go of inputs and textures now; the fields are reset for the next use.
    for (auto& input : node->inputs) {
        input = GPUImage();
    }
    node->texture = nullptr;
    node->extent = Rect::null();
    node->inputCount = 0;
    node->kernel = nullptr;
    node->arguments.count = 0;
    node->stopCount = 0;
    NodePool& pool = nodePool();
    {
        std::lock_guard lock(pool.mutex);
        if (pool.idle.size() < maxIdleNodes) {
            if (pool.idle.capacity() == 0) {
                pool.idle.reserve(maxIdleNodes);
            }
            pool.idle.push_back(node);
            return;
        }
    }
    delete node;
}

std::size_t ImageNode::pooledCount() {
    NodePool& pool = nodePool();
    std::lock_guard lock(pool.mutex);
    return pool.idle.size();
}

namespace {

const Rect nullRect = Rect::null();

GPUImage makeUnary(const GPUImage& input, ImageOp op, const Rect& extent, RefPtr<ImageNode>& node) {
    node = ImageNode::make(op);
    node->inputs[0] = input;
    node->inputCount = 1;
    node->extent = extent;
    return {};
}

}  // namespace

GPUImage::GPUImage() = default;
GPUImage::GPUImage(RefPtr<ImageNode> node) : node_(std::move(node)) {}
GPUImage::GPUImage(const GPUImage& other) = default;
GPUImage::GPUImage(GPUImage&& other) noexcept = default;
GPUImage& GPUImage::operator=(const GPUImage& other) = default;
GPUImage& GPUImage::operator=(GPUImage&& other) noexcept = default;
GPUImage::~GPUImage() = default;

const Rect& GPUImage::extent() const { return node_ ? node_->extent : nullRect; }

bool GPUImage::isEmpty() const { return !node_ || ImageRect::isEmpty(node_->extent); }

GPUImage GPUImage::color(LinearRGBA premultiplied) {
    auto node = ImageNode::make(ImageOp::color);
    node->color = premultiplied;
    node->extent = ImageRect::infinite();
    return GPUImage(std::move(node));
}

GPUImage GPUImage::texture(GPUTextureRef texture, const Rect& extent, double texelSize, int margin) {
    if (!texture || ImageRect::isEmpty(extent)) {
        return {};
    }
    auto node = ImageNode::make(ImageOp::texture);
    node->texture = std::move(texture);
    node->extent = extent;
    node->texelSize = texelSize;
    node->margin = margin;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::linearGradient(Point start, Point end, std::span<const GradientColorStop> stops) {
    auto node = ImageNode::make(ImageOp::gradient);
    node->extent = ImageRect::infinite();
    node->gradientStart = start;
    node->gradientEnd = end;
    const std::size_t count = std::min<std::size_t>(stops.size(), ImageNode::maxStops);
    std::copy_n(stops.begin(), count, node->stops.begin());
    std::stable_sort(node->stops.begin(), node->stops.begin() + long(count),
                     [](const GradientColorStop& x, const GradientColorStop& y) { return x.location < y.location; });
    node->stopCount = int(count);
    if (count == 0) {
        return {};
    }
    return GPUImage(std::move(node));
}

GPUImage GPUImage::cropped(const Rect& rect) const {
    const Rect extent = ImageRect::intersect(this->extent(), rect);
    if (ImageRect::isEmpty(extent)) {
        return {};
    }
    if (extent == this->extent()) {
        return *this;
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::crop, extent, node);
    node->rect = rect;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::transformed(const AffineTransform& transform) const {
    if (isEmpty()) {
        return {};
    }
    if (transform.isIdentity()) {
        return *this;
    }
    if (!transform.inverted()) {
        return {};
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::transform, transform.apply(extent()), node);
    node->transform = transform;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::clampedToExtent() const {
    if (isEmpty() || ImageRect::isInfinite(extent())) {
        return *this;
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::clamp, ImageRect::infinite(), node);
    return GPUImage(std::move(node));
}

GPUImage GPUImage::composited(const GPUImage& background, CompositeMode mode) const {
    const Rect& f = extent();
    const Rect& b = background.extent();
    Rect extent;
    switch (mode) {
        case CompositeMode::sourceIn:
        case CompositeMode::destinationIn: extent = ImageRect::intersect(f, b); break;
        case CompositeMode::sourceAtop:
        case CompositeMode::destinationOut: extent = ImageRect::isEmpty(b) ? Rect::null() : b; break;
        case CompositeMode::sourceOut:
        case CompositeMode::destinationAtop: extent = ImageRect::isEmpty(f) ? Rect::null() : f; break;
        default: extent = ImageRect::unite(f, b); break;
    }
    if (ImageRect::isEmpty(extent)) {
        return {};
    }
    if (mode == CompositeMode::sourceOver || mode == CompositeMode::destinationOver) {
        const GPUImage& top = mode == CompositeMode::sourceOver ? *this : background;
        const GPUImage& bottom = mode == CompositeMode::sourceOver ? background : *this;
        if (top.isEmpty()) {
            return bottom;
        }
        if (bottom.isEmpty()) {
            return top;
        }
    }
    auto node = ImageNode::make(ImageOp::composite);
    node->inputs[0] = *this;
    node->inputs[1] = background;
    node->inputCount = 2;
    node->mode = mode;
    node->extent = extent;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::blendedWithMask(const GPUImage& background, const GPUImage& mask) const {
    const Rect extent = ImageRect::unite(ImageRect::intersect(this->extent(), mask.extent()), background.extent());
    if (ImageRect::isEmpty(extent)) {
        return {};
    }
    auto node = ImageNode::make(ImageOp::blendWithMask);
    node->inputs[0] = *this;
    node->inputs[1] = background;
    node->inputs[2] = mask;
    node->inputCount = 3;
    node->extent = extent;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::colorMatrix(const ColorMatrix& matrix) const {
    const bool makesColourFromNothing = matrix.bias[3] > 0;
    if (isEmpty() && !makesColourFromNothing) {
        return {};
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::colorMatrix, makesColourFromNothing ? ImageRect::infinite() : extent(), node);
    node->matrix = matrix;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::colorClamped(std::array<float, 4> minimum, std::array<float, 4> maximum) const {
    if (isEmpty()) {
        return {};
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::colorClamp, extent(), node);
    node->clampMinimum = minimum;
    node->clampMaximum = maximum;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::linearToSRGB() const {
    if (isEmpty()) {
        return {};
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::toneCurve, extent(), node);
    node->toSRGB = true;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::sRGBToLinear() const {
    if (isEmpty()) {
        return {};
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::toneCurve, extent(), node);
    node->toSRGB = false;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::gaussianBlurred(double sigma) const {
    if (isEmpty() || !(sigma > 0.01)) {
        return *this;
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::blur, ImageRect::grown(extent(), std::ceil(3 * sigma)), node);
    node->radius = sigma;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::morphologyMaximum(double radius) const {
    if (isEmpty() || !(radius >= 1)) {
        return *this;
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::morphology, ImageRect::grown(extent(), std::floor(radius)), node);
    node->radius = radius;
    node->maximum = true;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::morphologyMinimum(double radius) const {
    if (isEmpty() || !(radius >= 1)) {
        return *this;
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::morphology, extent(), node);
    node->radius = radius;
    node->maximum = false;
    return GPUImage(std::move(node));
}

GPUImage GPUImage::areaAverage(const Rect& rect) const {
    if (ImageRect::isEmpty(rect) || ImageRect::isInfinite(rect)) {
        return {};
    }
    RefPtr<ImageNode> node;
    makeUnary(*this, ImageOp::areaAverage, Rect(0, 0, 1, 1), node);
    node->rect = rect.integral();
    return GPUImage(std::move(node));
}

}  // namespace tavrin
