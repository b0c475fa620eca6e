#pragma once

// One spectrum of the analysis signal as it travels from the analyser to the
// pages: a fixed number of elements, implicitly shared, so handing it through
// a queued signal copies nothing until a receiver writes to it.

#include <QMetaType>
#include <QVector>

#include <atomic>

class FrequencySpectrum {
public:
    struct Element {
        double frequency = 0.0;     // Hz
        double amplitude = 0.0;     // 0.0 .. 1.0
        double phase = 0.0;         // not computed by the analyser
        bool clipped = false;
    };

    explicit FrequencySpectrum(int numPoints = 0) : m_elements(numPoints) {}

    // Zeroes every field of every element.
    void reset()
    {
        m_elements.fill(Element());
        m_zeroFrom = 0;
        m_levelsStamp = 0;
    }

    int count() const { return m_elements.count(); }
    // Every access that can write an element forgets what zeroFrom() knew.
    Element& operator[](int index)
    {
        forgetHints();
        return m_elements[index];
    }
    const Element& operator[](int index) const { return m_elements[index]; }

    using iterator = QVector<Element>::iterator;
    using const_iterator = QVector<Element>::const_iterator;
    iterator begin()                                         // detaches a shared copy
    {
        forgetHints();
        return m_elements.begin();
    }
    iterator end()
    {
        forgetHints();
        return m_elements.end();
    }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    // Mutable view of all elements at once, for the analyser's pass.
    Element* data()
    {
        forgetHints();
        return m_elements.data();
    }

    // Every element from this index on has all its fields zero, so a reader
    // may stop there: the analyser fills only the first half of its
    // elements, the transform's bins. count() when nothing is known.
    int zeroFrom() const { return m_zeroFrom; }
    // The writer's word that the elements from index on are all zero.
    void setZeroFrom(int index) { m_zeroFrom = qBound(0, index, count()); }

    // The amplitude and clipped flag of every element below zeroFrom() once
    // more, in two compact arrays, for a reader that needs nothing else (the
    // bars' fold reads a sixth of the bytes the elements take). The writer
    // fills them beside the elements and vouches for them; any access that
    // can write an element or a level takes that back, and so does a
    // zeroFrom() other than the one vouched for.
    struct Levels {
        const float* amplitudes = nullptr;      // each equal to its element's amplitude
        const unsigned char* clipped = nullptr; // 1 where the element is clipped, else 0
        int count = 0;                          // zeroFrom()
        // Names the elements' frequencies: two spectra with the same stamp
        // have the same frequency in every element.
        quint64 frequencies = 0;
        bool isKnown() const { return amplitudes != nullptr; }
    };
    Levels levels() const
    {
        if (m_levelsStamp == 0 || m_levelsCount != m_zeroFrom)
            return {};
        return {m_levelAmplitudes.constData(), m_levelClipped.constData(), m_levelsCount, m_levelsStamp};
    }

    // The writer's arrays of count() levels, zero as made.
    float* levelAmplitudes()
    {
        m_levelsStamp = 0;
        if (m_levelAmplitudes.count() != count())
            m_levelAmplitudes.fill(0.0f, count());
        return m_levelAmplitudes.data();
    }
    unsigned char* levelClipped()
    {
        m_levelsStamp = 0;
        if (m_levelClipped.count() != count())
            m_levelClipped.fill(0, count());
        return m_levelClipped.data();
    }
    // The writer's word that every element below zeroFrom() has the level
    // in the arrays above at its index, and that the elements' frequencies
    // are those it took frequencyStamp for. Arrays never asked for hold no
    // levels to vouch for.
    void vouchForLevels(quint64 frequencyStamp)
    {
        const bool made = m_levelAmplitudes.count() == count() && m_levelClipped.count() == count();
        m_levelsStamp = made ? frequencyStamp : 0;
        m_levelsCount = m_zeroFrom;
    }
    // A stamp no other set of frequencies has had in this process.
    static quint64 newFrequencyStamp() { return ++s_lastFrequencyStamp; }

private:
    void forgetHints()
    {
        m_zeroFrom = count();
        m_levelsStamp = 0;
    }

    QVector<Element> m_elements;
    int m_zeroFrom = 0;     // the elements are made zero
    QVector<float> m_levelAmplitudes;
    QVector<unsigned char> m_levelClipped;
    quint64 m_levelsStamp = 0;      // 0: the levels are not vouched for
    int m_levelsCount = 0;
    static inline std::atomic<quint64> s_lastFrequencyStamp{0};
};

Q_DECLARE_METATYPE(FrequencySpectrum)
