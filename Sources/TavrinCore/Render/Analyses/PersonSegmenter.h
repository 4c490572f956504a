#pragma once

#include <optional>

#include <QImage>

namespace tavrin {

// Finds the person in a camera picture.
class PersonSegmentation {
public:
    virtual ~PersonSegmentation() = default;
    // Whether mattes can be made at all; without, every mask() is none.
    virtual bool isAvailable() const = 0;
    // A matte of the picture's size, one byte per pixel (QImage::Format_Grayscale8), 255 where the person is;
    // none when nothing could be segmented.
    virtual std::optional<QImage> mask(const QImage& picture) = 0;
};

// The process's person segmentation. No segmentation model with a licence that fits ours
// ships in a form this build can run, so it makes no mattes: the cut-out camera then shows the whole camera
// frame.
class PersonSegmenter : public PersonSegmentation {
public:
    static PersonSegmenter& shared();

    bool isAvailable() const override { return false; }
    std::optional<QImage> mask(const QImage& picture) override;

private:
    PersonSegmenter() = default;
};

}  // namespace tavrin
