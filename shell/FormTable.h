#pragma once

#include "ui/FormCatalog.h"

#include <initializer_list>

class QWidget;

namespace zorv {

class Connection;
class Form;

// A set of forms, one bit per FormId.
class FormSet {
public:
    constexpr FormSet() = default;
    constexpr FormSet(std::initializer_list<FormId> forms) {
        for (const FormId form : forms)
            m_bits |= bit(form);
    }
    constexpr bool contains(FormId form) const { return (m_bits & bit(form)) != 0; }
    constexpr FormSet operator|(FormSet other) const { return FormSet(m_bits | other.m_bits); }

private:
    constexpr explicit FormSet(unsigned bits) : m_bits(bits) {}
    static constexpr unsigned bit(FormId form) { return 1u << static_cast<unsigned>(form); }
    unsigned m_bits = 0;
};

// Makes the form of the catalog entry, owned by parent; its name, caption and size come
// from the catalog.
Form* createForm(FormId id, Connection& db, QWidget* parent);
// Names, captions and sizes a form made elsewhere (a test) as the catalog gives them.
void identify(Form& form);

} // namespace zorv
