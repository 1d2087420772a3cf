#pragma once

#include "ui/FieldSet.h"
#include "ui/Form.h"

namespace zorv {

class ResultList;

// Repair registration: a public repair against a room, a private one against a student,
// each refused a second time on the same day; each list shows what this run registered.
class CWeixiuDlg final : public Form {
    Q_OBJECT
public:
    struct Id {
        static constexpr const char16_t* Building = u"1000";
        static constexpr const char16_t* Room = u"1001";
        static constexpr const char16_t* PublicDate = u"1021";
        static constexpr const char16_t* PublicItem = u"1005";
        static constexpr const char16_t* Responsible = u"1006";
        static constexpr const char16_t* PublicAmount = u"1007";
        static constexpr const char16_t* PublicCompensation = u"1019";
        static constexpr const char16_t* RegisterPublic = u"1039";
        static constexpr const char16_t* PublicList = u"1014";

        static constexpr const char16_t* StudentNo = u"1009";
        static constexpr const char16_t* Name = u"1010";
        static constexpr const char16_t* PrivateDate = u"1022";
        static constexpr const char16_t* PrivateItem = u"1008";
        static constexpr const char16_t* Year = u"1011";
        static constexpr const char16_t* PrivateAmount = u"1012";
        static constexpr const char16_t* PrivateCompensation = u"1020";
        static constexpr const char16_t* RegisterPrivate = u"1041";
        static constexpr const char16_t* PrivateList = u"1016";
    };

    explicit CWeixiuDlg(Connection& db, QWidget* parent = nullptr);

private:
    // Reads the fields and stores them through `store`, the register's rule for the kind.
    void registerRepair(const FieldSet& fields, void (*store)(Connection&, const Row&), ResultList& list);

    FieldSet m_public;
    FieldSet m_private;
    ResultList* m_publicList;
    ResultList* m_privateList;
};

} // namespace zorv
