#pragma once

// Decodes the meter words of captured blocks into the shown levels and
// publishes them to the shared meter arrays (comCon::AllLevel, LevelPFL,
// CompLevel). One thread decodes, and it is the arrays' only writer: the
// capture thread for the console's meters, a level worker's thread for its
// own decoder.
//
// Block layout: 8 slots of 32 bits per frame. Slots 2-5 carry four meter
// streams, each a marker word followed by 48 float levels, one word per
// frame; slots 6 and 7 the metered compressor's input and output level.

#include <QtGlobal>

#include <array>

class LevelDecoder {
public:
    static constexpr int BlockFrames = 512;         // no other block length is decoded
    static constexpr int FrameBytes = 32;
    static constexpr int StreamValues = 48;
    static constexpr float Silent = -200.0f;        // shown before anything was decoded

    LevelDecoder();

    // Decodes one block and publishes the levels; a block of another length
    // changes nothing and gives false.
    bool decode(const quint8* block, int frames);
    // Puts every shown level back to -200 and publishes it.
    void clear();

    // Shown level of stream value (stream 0..3 = A..D, value 0..47), or of
    // the compressor input (192) and output (193).
    float level(int index) const { return m_levels[index]; }

private:
    static constexpr int Streams = 4;
    static constexpr int DecodedFrames = 97;        // one marker and 48 values always fit
    static constexpr int CompressorIn = Streams * StreamValues;
    static constexpr int CompressorOut = CompressorIn + 1;

    void collectStreams(const quint8* block);
    void updateShownLevels();
    void publish() const;

    std::array<float, Streams * StreamValues> m_raw{};
    float m_compressorInWord = 0.0f;
    float m_compressorOutWord = 0.0f;
    std::array<float, Streams * StreamValues + 2> m_levels{};
    quint8 m_fallOffCycle = 0;                      // 0 .. 199
};
