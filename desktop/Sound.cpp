#include "desktop/Sound.h"

#include "desktop/ServiceSlot.h"
#include "platform/ResourcePath.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QtEndian>
#include <map>
#include <optional>

namespace desktop {

namespace {

// A sound file's samples and their format, read whole. Only uncompressed PCM in a RIFF WAVE
// file, which is what the buttons name; anything else reads as nothing.
struct Clip {
    QAudioFormat format;
    QByteArray samples;
};

std::optional<Clip> readWave(const QString& path)
{
    QFile file(path);
    // A button's sound is a fraction of a second; a big file is not one of them.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    std::optional<QAudioFormat> format;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(data + at + 4);
        const qsizetype body = at + 8;
        if (size > bytes.size() - body)
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            const quint16 encoding = qFromLittleEndian<quint16>(data + body);
            const quint16 channels = qFromLittleEndian<quint16>(data + body + 2);
            const quint32 rate = qFromLittleEndian<quint32>(data + body + 4);
            const quint16 bits = qFromLittleEndian<quint16>(data + body + 14);
            const std::map<quint16, QAudioFormat::SampleFormat> pcm{
                {8, QAudioFormat::UInt8}, {16, QAudioFormat::Int16}, {32, QAudioFormat::Int32}};
            if (encoding != 1 || channels == 0 || rate == 0 || !pcm.contains(bits))
                return std::nullopt;
            format.emplace();
            format->setChannelCount(channels);
            format->setSampleRate(int(rate));
            format->setSampleFormat(pcm.at(bits));
        } else if (id == "data" && format) {
            return Clip{*format, bytes.mid(body, size)};
        }
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    return std::nullopt;
}

// One output per sound file, kept for the run: playing it again starts it over. The samples
// are read here and handed to the audio output as they are, without Qt Multimedia's sample
// cache (behind QSoundEffect): that cache's loader thread and its teardown at exit wait for one
// another when a sound is still loading, and the process never ends. Every output goes before
// the application does, stopped.
class DesktopSoundPlayer : public SoundPlayer {
public:
    void playAsync(const QString& file) override
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application || QCoreApplication::closingDown())
            return;
        const QString path = platform::findResource(file);
        if (path.isEmpty())
            return;
        if (owner_ != application) {
            outputs_.clear(); // an earlier application's, gone with it
            owner_ = application;
            QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                             [this] { stopAll(); });
        }
        auto found = outputs_.find(path);
        if (found == outputs_.end())
            found = outputs_.emplace(path, open(path, *application)).first;
        Output& output = found->second;
        if (!output.sink || !output.samples)
            return;
        output.sink->stop();
        output.samples->seek(0);
        output.sink->start(output.samples);
    }

private:
    struct Output {
        QPointer<QAudioSink> sink;
        QPointer<QBuffer> samples;
    };

    Output open(const QString& path, QCoreApplication& application)
    {
        std::optional<Clip> clip = readWave(path);
        if (!clip)
            return {};
        auto* samples = new QBuffer(&application);
        samples->setData(clip->samples);
        samples->open(QIODevice::ReadOnly);
        return {new QAudioSink(clip->format, &application), samples};
    }

    void stopAll()
    {
        for (auto& [path, output] : outputs_) {
            if (output.sink)
                output.sink->stop();
            delete output.sink.data();
            delete output.samples.data();
        }
        outputs_.clear();
    }

    std::map<QString, Output> outputs_;
    QPointer<QCoreApplication> owner_;
};

} // namespace

SoundPlayer& SoundPlayer::current()
{
    return serviceSlot<SoundPlayer, DesktopSoundPlayer>().current();
}

void SoundPlayer::replace(SoundPlayer* replacement)
{
    serviceSlot<SoundPlayer, DesktopSoundPlayer>().replace(replacement);
}

} // namespace desktop
