/*
 * Builds the input widgets of the payables windows at fixed positions and turns what is typed in
 * them into amounts, numbers and payee codes. Text that does not read as a usable value comes back
 * as 0, so callers test for 0 instead of handling errors. The instalments live in an in-memory
 * table: criaTabelaParcelas must run before preencheParcelas fills it, the grid edits it, and
 * leParcelas reads it back.
 */
#include "CamposPagar.h"

#include <data/RecordApi.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QCompleter>
#include <QIntValidator>

namespace vk::pagar {

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int largura)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, largura, 24);
    return l;
}

// A maximo of 0 leaves Qt's own length limit in place. The parent widget owns the field and
// deletes it.
QLineEdit* campoTexto(QWidget* pai, const char* nome, int x, int y, int largura, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x, y, largura, 24);
    if (maximo > 0) e->setMaxLength(maximo);
    return e;
}

QLineEdit* campoValor(QWidget* pai, const char* nome, int x, int y, int largura, int casas)
{
    QLineEdit* e = campoTexto(pai, nome, x, y, largura, 16);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setValidator(new vk::ui::NumberValidator(e, vk::ui::regionalFormat(), vk::db::FieldType::Numeric, false));
    e->setProperty("casas", casas);
    // Rewrites the text in the regional format when editing ends, so a text valorDe refuses turns
    // into a formatted zero. The decimals are read from the property at that moment, so changing
    // "casas" later takes effect.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] { mostraValor(e, valorDe(e), e->property("casas").toInt()); });
    return e;
}

QLineEdit* campoInteiro(QWidget* pai, const char* nome, int x, int y, int largura, int minimo, int maximo)
{
    // Nine characters keep the number inside an int: 999999999 is below 2147483647.
    QLineEdit* e = campoTexto(pai, nome, x, y, largura, 9);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setValidator(new QIntValidator(minimo, maximo, e));
    return e;
}

QDateEdit* campoData(QWidget* pai, const char* nome, int x, int y)
{
    auto* d = new QDateEdit(QDate::currentDate(), pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setGeometry(x, y, 120, 24);
    return d;
}

vk::Decimal valorDe(const QLineEdit* e)
{
    // Beyond what the amounts' columns hold (twelve whole digits) it is no amount.
    const auto v = vk::ui::parseDecimal(e->text().trimmed(), vk::ui::regionalFormat());
    // The limit itself is excluded: 999999999999.99 is accepted and 1000000000000 reads as 0, as
    // does a negative number.
    return v && *v >= 0 && *v < vk::Decimal::parse(QStringLiteral("1000000000000")) ? *v : vk::Decimal(0);
}

QString textoValor(const vk::Decimal& v, int casas) { return vk::ui::formatNumber(v, casas, vk::ui::regionalFormat()); }

void mostraValor(QLineEdit* e, const vk::Decimal& v, int casas) { e->setText(textoValor(v, casas)); }

int inteiroDe(const QLineEdit* e)
{
    // A number outside the edit's range (typed as far as the check lets it) reads as none.
    QString t = e->text().trimmed();
    int pos = 0;
    // validate() may change its arguments, hence the local copy and pos. With a range starting at
    // 10, a lone 5 is still Intermediate and reads as 0.
    if (e->validator() && e->validator()->validate(t, pos) != QValidator::Acceptable) return 0;
    return t.toInt();
}

QComboBox* caixaBeneficiario(QWidget* pai, const char* nome, int x, int y, int largura)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    // Must come before the completer() calls below: a combo box that is not editable has no
    // completer, and the pointer would be null.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(x, y, largura, 24);
    c->completer()->setCompletionMode(QCompleter::PopupCompletion);
    c->completer()->setFilterMode(Qt::MatchContains);
    c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

void carregaBeneficiarios(QComboBox* caixa, RecordApi& a)
{
    // Taken before clear(), which also wipes the typed text. If the payee is no longer among the
    // active ones, the reload ends with none chosen.
    const int atual = beneficiarioEscolhido(caixa);
    caixa->clear();
    for (const QVariantMap& l : a.linhas(QStringLiteral("CAD_CONTAS_PAGAR"), QStringLiteral("ATIVO = 'T'"), {}, QStringLiteral("NOME_CAD"),
                                         QStringLiteral("COD_CAD, NOME_CAD")))
        caixa->addItem(l.value(QStringLiteral("NOME_CAD")).toString(), l.value(QStringLiteral("COD_CAD")).toInt());
    escolheBeneficiario(caixa, atual);
}

// Goes by the text and not by currentIndex(), which can still point at the former payee while
// another name is being typed. The match covers the whole name and ignores case.
int beneficiarioEscolhido(const QComboBox* caixa)
{
    // What is typed must name a payee of the list; a text of no payee chooses none.
    const int i = caixa->findText(caixa->currentText().trimmed(), Qt::MatchFixedString);
    return i < 0 ? 0 : caixa->itemData(i).toInt();
}

void escolheBeneficiario(QComboBox* caixa, int codigo)
{
    const int i = codigo > 0 ? caixa->findData(codigo) : -1;
    caixa->setCurrentIndex(i);
    // Leftover typed text has to go as well, because beneficiarioEscolhido reads the text.
    if (i < 0) caixa->setEditText(QString());
}

// The order of the fields matters: preencheParcelas appends its values by position. The grid and
// leParcelas find them by name.
void criaTabelaParcelas(vk::db::MemTable& t)
{
    using vk::db::FieldType;
    t.addField(QStringLiteral("Nro_par"), FieldType::Integer);
    t.addField(QStringLiteral("Vlr_Par"), FieldType::Numeric, 18, 2);
    t.addField(QStringLiteral("Data_Venc"), FieldType::Date);
    t.addField(QStringLiteral("Vlr_juro"), FieldType::Numeric, 18, 2);
    t.CreateDataSet();
}

vk::ui::ItemGrid* gradeParcelas(QWidget* pai, vk::db::MemTable& t)
{
    auto* g = new vk::ui::ItemGrid(pai);
    g->setObjectName(QStringLiteral("gridParcelas"));
    g->setDataSet(&t);
    g->setGridColumns({{QStringLiteral("Parcela"), QStringLiteral("Nro_par"), 70, true, QColor(0xF0, 0xF0, 0xF0)},
                       {QStringLiteral("Valor da parcela"), QStringLiteral("Vlr_Par"), 130, false, {}},
                       {QStringLiteral("Vencimento"), QStringLiteral("Data_Venc"), 110, false, {}},
                       {QStringLiteral("Juro ao dia"), QStringLiteral("Vlr_juro"), 110, false, {}}});
    g->setAllowInsert(false);
    g->setAllowDelete(false);
    // An empty answer accepts the cell, a text refuses it. The amount must be above zero, while
    // the daily interest below may be blank or zero.
    g->setCellValidator(QStringLiteral("Vlr_Par"), [](int, const QVariant& v) {
        return !v.isNull() && v.value<vk::Decimal>() > 0 ? QString() : QStringLiteral("Parcela com valor inválido.");
    });
    g->setCellValidator(QStringLiteral("Data_Venc"), [](int, const QVariant& v) {
        return v.toDate().isValid() ? QString() : QStringLiteral("Data de vencimento inválida.");
    });
    g->setCellValidator(QStringLiteral("Vlr_juro"), [](int, const QVariant& v) {
        return v.isNull() || v.value<vk::Decimal>() >= 0 ? QString() : QStringLiteral("Juro ao dia inválido.");
    });
    return g;
}

// Replaces the former rows, so an empty list leaves an empty table. The cursor ends on the first
// instalment.
void preencheParcelas(vk::db::MemTable& t, const QList<Parcela>& parcelas)
{
    t.EmptyDataSet();
    for (const Parcela& p : parcelas) t.AppendRecord({p.numero, QVariant::fromValue(p.valor), p.vencimento, QVariant::fromValue(p.jurosDia)});
    t.First();
}

QList<Parcela> leParcelas(vk::db::MemTable& t)
{
    QList<Parcela> l;
    // Reading moves the table's cursor, which the grid shares, so the current row is put back
    // afterwards; an empty table has none to restore.
    const int atual = t.RecNo();
    for (t.First(); !t.Eof(); t.Next())
        l.append({t.FieldByName(QStringLiteral("Nro_par")).AsInteger(), t.FieldByName(QStringLiteral("Vlr_Par")).AsDecimal(),
                  t.FieldByName(QStringLiteral("Data_Venc")).AsDate(), t.FieldByName(QStringLiteral("Vlr_juro")).AsDecimal()});
    if (atual > 0) t.setRecNo(atual);
    return l;
}

} // namespace vk::pagar
