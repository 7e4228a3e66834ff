#pragma once

#include <QByteArrayView>
#include <QStringView>

#include "Views/Kit/StateTint.h"

namespace nuvra {

// A rating of a typed password: label key, score in [0, 1] and its colour.
struct PasswordStrength {
    const char* labelKey;
    double score;
    StateTint tint;
};

// Length counts user-perceived characters; "$" and "^" are symbols, not punctuation.
PasswordStrength passwordStrength(QStringView password);

// The symbol beside the strength label: a warning under 0.4, a check mark from there on.
const char* strengthSymbol(double score);

// Copying is offered only for the password the generator made, unchanged.
bool canCopyGeneratedPassword(QByteArrayView generatedSnapshot, bool hasSnapshot, QByteArrayView password);

}  // namespace nuvra
