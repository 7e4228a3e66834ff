#pragma once

// One observable engine property: a Q_PROPERTY with its change signal, a public getter and a private
// setter that signals only a real change. The setter is also the property's meta-object writer, so a
// test can walk the property list and write each one; views only read.
#define NUVRA_ENGINE_STATE_DECLARE(Type, name, setter)                \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed) \
                                                                      \
public:                                                               \
    const Type& name() const { return m_##name; }                     \
    Q_SIGNAL void name##Changed();                                    \
                                                                      \
private:                                                              \
    Type m_##name

#define NUVRA_ENGINE_STATE(Type, name, setter)                                                  \
    NUVRA_ENGINE_STATE_DECLARE(Type, name, setter){};                                           \
    void setter(const Type& value) {                                                            \
        assignState(m_##name, value, &std::remove_reference_t<decltype(*this)>::name##Changed); \
    }

// The same with a setter written by hand.
#define NUVRA_ENGINE_STATE_CUSTOM(Type, name, setter) \
    NUVRA_ENGINE_STATE_DECLARE(Type, name, setter){}; \
    void setter(const Type& value)
