// Display formulas: how a numeric member is shown in its editor and how a typed number is stored back.
#pragma once

// Converts a stored value into the number an editor shows (Apply) and a shown number back (Inverse). Formulas act
// only between a member and its editor: files, copies and streams carry the stored value. Descriptors point at
// shared formulas and never own them.
template <class T> class CFormula
{
public:
    virtual ~CFormula() = default;
    virtual T Apply(T Value) const = 0;
    virtual T Inverse(T Value) const = 0;
};

template <class T> class CNullFormula : public CFormula<T>
{
public:
    T Apply(T Value) const override { return Value; }
    T Inverse(T Value) const override { return Value; }

    // The one instance every descriptor of a T kind starts with; made on first use, lives until exit.
    static CNullFormula<T>* Shared()
    {
        static CNullFormula<T> s_Formula;
        return &s_Formula;
    }
};

template <class T> class CMultipleFormula : public CFormula<T>
{
public:
    explicit CMultipleFormula(T Multiplier) : m_Multiplier(Multiplier) {}
    T Apply(T Value) const override { return Value * m_Multiplier; }
    T Inverse(T Value) const override { return Value / m_Multiplier; }

    T m_Multiplier;
};

// For unsigned T the sums wrap modulo 2^N, so Inverse undoes Apply for every value.
template <class T> class CAddFormula : public CFormula<T>
{
public:
    explicit CAddFormula(T Addend) : m_Addend(Addend) {}
    T Apply(T Value) const override { return static_cast<T>(Value + m_Addend); }
    T Inverse(T Value) const override { return static_cast<T>(Value - m_Addend); }

    T m_Addend;
};

template <class T> class CReciprocalFormula : public CFormula<T>
{
public:
    T Apply(T Value) const override { return T(1) / Value; }
    T Inverse(T Value) const override { return T(1) / Value; }
};

// The square root is the table root of FastSqrt, so shown values are approximate.
template <class T> class CSquareFormula : public CFormula<T>
{
public:
    T Apply(T Value) const override { return Value * Value; }
    T Inverse(T Value) const override;
};

template <class T> class CSquareRootFormula : public CFormula<T>
{
public:
    T Apply(T Value) const override;
    T Inverse(T Value) const override { return Value * Value; }
};

template <> float CSquareFormula<float>::Inverse(float Value) const;
template <> float CSquareRootFormula<float>::Apply(float Value) const;

// Radians shown as degrees: the single nearest below 180 / pi.
extern CMultipleFormula<float> g_RadiansToDegreesFormula;
// Fractions shown as percentages.
extern CMultipleFormula<float> g_FractionToPercentFormula;
extern CMultipleFormula<float> g_ThousandFoldFormula;
// Zero-based indices shown counted from 1.
extern CAddFormula<unsigned int> g_OneBasedFormula;
extern CReciprocalFormula<float> g_ReciprocalFormula;
extern CSquareFormula<float> g_SquareFormula;
extern CSquareRootFormula<float> g_SquareRootFormula;
