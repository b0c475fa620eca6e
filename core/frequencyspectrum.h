#pragma once

// One spectrum of the analysis signal as it travels from the analyser to the
// pages: a fixed number of elements, implicitly shared, so handing it through
// a queued signal copies nothing until a receiver writes to it.

#include <QMetaType>
#include <QVector>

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
    void reset() { m_elements.fill(Element()); }

    int count() const { return m_elements.count(); }
    Element& operator[](int index) { return m_elements[index]; }
    const Element& operator[](int index) const { return m_elements[index]; }

    using iterator = QVector<Element>::iterator;
    using const_iterator = QVector<Element>::const_iterator;
    iterator begin() { return m_elements.begin(); }         // detaches a shared copy
    iterator end() { return m_elements.end(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    // Mutable view of all elements at once, for the analyser's pass.
    Element* data() { return m_elements.data(); }

private:
    QVector<Element> m_elements;
};

Q_DECLARE_METATYPE(FrequencySpectrum)
