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
    void reset()
    {
        m_elements.fill(Element());
        m_zeroFrom = 0;
    }

    int count() const { return m_elements.count(); }
    // Every access that can write an element forgets what zeroFrom() knew.
    Element& operator[](int index)
    {
        m_zeroFrom = count();
        return m_elements[index];
    }
    const Element& operator[](int index) const { return m_elements[index]; }

    using iterator = QVector<Element>::iterator;
    using const_iterator = QVector<Element>::const_iterator;
    iterator begin()                                         // detaches a shared copy
    {
        m_zeroFrom = count();
        return m_elements.begin();
    }
    iterator end()
    {
        m_zeroFrom = count();
        return m_elements.end();
    }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    // Mutable view of all elements at once, for the analyser's pass.
    Element* data()
    {
        m_zeroFrom = count();
        return m_elements.data();
    }

    // Every element from this index on has all its fields zero, so a reader
    // may stop there: the analyser fills only the first half of its
    // elements, the transform's bins. count() when nothing is known.
    int zeroFrom() const { return m_zeroFrom; }
    // The writer's word that the elements from index on are all zero.
    void setZeroFrom(int index) { m_zeroFrom = qBound(0, index, count()); }

private:
    QVector<Element> m_elements;
    int m_zeroFrom = 0;     // the elements are made zero
};

Q_DECLARE_METATYPE(FrequencySpectrum)
