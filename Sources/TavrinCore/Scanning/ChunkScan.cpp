#include "TavrinCore/Scanning/ChunkScan.h"

#include <QImageReader>

#include "TavrinCore/Privacy/SensitiveScanError.h"

namespace tavrin {

ChunkResult StillChunkScanner::run(const ChunkJob& job, const TextReader& reader, const FaceDetector& detector,
                                   std::stop_token stop, const Progress& progress) const {
    if (job.source.kind != ScanSource::Kind::image) {
        throw SensitiveScanError::decode("Video analysis is not available in this version");
    }
    QImageReader file(QString::fromStdString(job.source.url.string()));
    file.setAutoTransform(true);
    const QImage picture = file.read();
    if (picture.isNull()) {
        throw SensitiveScanError::decode("The picture could not be read: " + file.errorString().toStdString());
    }
    const Rect whole(0, 0, picture.width(), picture.height());
    ChunkResult result;
    if (job.text) {
        TextChunkData data;
        data.reads.push_back(TextRead::whole(job.range.startMs, job.range.startMs, whole, reader.read(picture)));
        result.text = std::move(data);
    }
    if (stop.stop_requested()) {
        return result;
    }
    if (progress && job.text && job.faces) {
        progress(0.5);
    }
    if (job.faces) {
        const QImage frame = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::vector<FaceTrack> tracks;
        for (const Rect& face : detector.faces(frame)) {
            const Rect pixels(face.minX() * whole.width(), (1 - face.maxY()) * whole.height(),
                              face.width() * whole.width(), face.height() * whole.height());
            tracks.push_back(FaceTrack{job.range.startMs, job.range.endMs, {Keyframe{job.range.startMs, pixels, {}}}});
        }
        result.tracks = std::move(tracks);
    }
    return result;
}

}  // namespace tavrin
