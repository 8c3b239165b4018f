#include "DataBinding.h"

#include <platform/db/ValueCheck.h>

#include <platform/db/DbError.h>
#include <platform/ui/RadioGroup.h>
#include <platform/ui/TextGuard.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vk::ui {

void keepUpperCase(QLineEdit* edit)
{
    // The box's text, not the signal's: the text guard may have taken a character out already.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        const int pos = edit->cursorPosition();
        edit->setText(edit->text().toUpper());
        edit->setCursorPosition(pos);
    });
}

using vk::db::FieldType;

namespace {

bool inteiro(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Int64;
}

bool numero(FieldType t)
{
    return inteiro(t) || t == FieldType::Float || t == FieldType::Numeric;
}

bool digito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int casas(const vk::db::Field& f, const DataBinding::Opcoes& o)
{
    if (o.decimais >= 0)
        return o.decimais;
    return f.type() == FieldType::Numeric && f.def().scale > 0 ? f.def().scale : -1;
}

QString mostra(const vk::db::Field& f, const DataBinding::Opcoes& o, const NumberFormat& formato)
{
    if (f.IsNull() || !numero(f.type()))
        return f.AsString();
    if (inteiro(f.type())) {
        const qint64 v = f.AsInt64();
        if (o.digitos > 0)
            return v == 0 ? QString() : QStringLiteral("%1").arg(v, o.digitos, 10, QLatin1Char('0'));
        return QString::number(v);
    }
    if (f.type() == FieldType::Numeric)
        return formatNumber(f.AsDecimal(), casas(f, o), formato);
    return formatNumber(f.AsFloat(), casas(f, o), formato);
}

QString nomeDoCampo(const DataBinding::Opcoes& o, const QString& campo)
{
    return o.legenda.trimmed().isEmpty() ? campo : o.legenda.trimmed();
}

// The value an edit's text stands for in its column, or the message naming the field.
std::optional<QVariant> converte(const vk::db::Field& f, const DataBinding::Opcoes& o, const QString& campo,
                                 const QString& texto, const NumberFormat& formato, QString* erro)
{
    const QString nome = nomeDoCampo(o, campo);
    if (texto.trimmed().isEmpty())
        return QVariant();
    if (!numero(f.type())) {
        if (o.soDigitos && !std::all_of(texto.begin(), texto.end(), digito)) {
            *erro = QStringLiteral("%1: '%2' deve conter somente números").arg(nome, texto);
            return std::nullopt;
        }
        return QVariant(texto);
    }
    const auto n = (o.digitos > 0 && !std::all_of(texto.begin(), texto.end(), digito)) ? std::nullopt
                                                                                        : parseNumber(texto, formato);
    if (!n) {
        *erro = QStringLiteral("%1: '%2' não é um valor numérico válido").arg(nome, texto);
        return std::nullopt;
    }
    // A box that takes no negative says so also for a value that reached it without typing (a paste).
    if (!o.negativos && *n < 0) {
        *erro = QStringLiteral("%1: não aceita valores negativos (%2)").arg(nome, texto);
        return std::nullopt;
    }
    if (f.type() == FieldType::Numeric) {
        // Exact: "0,1" is stored as 0.1, never as the double nearest to it.
        if (const auto d = parseDecimal(texto, formato))
            return QVariant(*d);
        *erro = QStringLiteral("%1: '%2' está fora da faixa dos números").arg(nome, texto);
        return std::nullopt;
    }
    if (!inteiro(f.type()))
        return QVariant(*n);
    const double limite = f.type() == FieldType::Integer ? double(std::numeric_limits<int>::max()) : 9.2e18;
    if (*n != std::trunc(*n) || std::fabs(*n) > limite) {
        *erro = QStringLiteral("%1: '%2' não é um número inteiro válido").arg(nome, texto);
        return std::nullopt;
    }
    return QVariant(qint64(*n));
}

} // namespace

void DataBinding::vincula(QWidget* controle, const QString& campo, const Opcoes& opcoes)
{
    m_vinculos.push_back({controle, campo, opcoes, {}});
    m_preparado = false;
    if (opcoes.maiusculas)
        if (auto* e = qobject_cast<QLineEdit*>(controle))
            keepUpperCase(e);
}

vk::db::Field DataBinding::campoDe(const Vinculo& v) const
{
    return m_tabela && m_tabela->Active() ? m_tabela->FindField(v.campo) : vk::db::Field();
}

// Once the table is open (its columns known): each edit's length and what it lets be typed.
void DataBinding::preparaControles() const
{
    if (m_preparado || !m_tabela || !m_tabela->Active())
        return;
    m_preparado = true;
    for (const auto& v : m_vinculos) {
        // The messages of the text boxes name the field as the window does.
        if (const QString legenda = legendaDe(v); !legenda.isEmpty()) setFieldName(v.controle, legenda);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(v.controle)) {
            const vk::db::Field f = campoDe(v);
            if (f.valid() && f.type() == FieldType::String && m_tabela->textSize(v.campo) > 0)
                setMaxChars(memo, m_tabela->textSize(v.campo));
            continue;
        }
        QLineEdit* e = qobject_cast<QLineEdit*>(v.controle);
        if (auto* cb = qobject_cast<QComboBox*>(v.controle); cb && cb->isEditable())
            e = cb->lineEdit();
        const vk::db::Field f = campoDe(v);
        if (!e || !f.valid())
            continue;
        const bool soDigitos = (v.opcoes.soDigitos && !numero(f.type())) || (v.opcoes.digitos > 0 && inteiro(f.type()));
        if (f.type() == FieldType::String && m_tabela->textSize(v.campo) > 0)
            e->setMaxLength(m_tabela->textSize(v.campo));
        if (v.opcoes.digitos > 0 && inteiro(f.type()))
            e->setMaxLength(v.opcoes.digitos);
        if (e->validator())
            continue;
        if (soDigitos)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
        else if (numero(f.type()))
            e->setValidator(new NumberValidator(e, m_formato, f.type(), v.opcoes.negativos));
    }
}

void DataBinding::carrega() const
{
    preparaControles();
    const bool temLinha = m_tabela && m_tabela->Active() &&
                          (!m_tabela->IsEmpty() || m_tabela->State() != vk::db::DataSetState::Browse);
    for (const auto& v : m_vinculos) {
        vk::db::Field f = temLinha ? m_tabela->FindField(v.campo) : vk::db::Field();
        const QString valor = f.valid() ? mostra(f, v.opcoes, m_formato) : QString();
        if (auto* e = qobject_cast<QLineEdit*>(v.controle)) {
            e->setText(valor);
            v.mostrado = valor;
        } else if (auto* c = qobject_cast<QCheckBox*>(v.controle))
            c->setChecked(valor.compare(v.opcoes.marcado, Qt::CaseInsensitive) == 0);
        else if (auto* cb = qobject_cast<QComboBox*>(v.controle)) {
            if (v.opcoes.dadoDoCombo)
                cb->setCurrentIndex(cb->findData(valor));
            else if (v.opcoes.indiceDoCombo)
                cb->setCurrentIndex(valor.isEmpty() ? -1 : valor.toInt());
            else if (cb->isEditable())
                cb->setCurrentText(valor);
            else
                cb->setCurrentIndex(cb->findText(valor));
        } else if (auto* rg = qobject_cast<RadioGroup*>(v.controle))
            rg->setValor(valor);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(v.controle))
            m->setPlainText(valor);
        else if (auto* d = qobject_cast<QDateEdit*>(v.controle))
            d->setDate(f.valid() && !f.IsNull() ? f.AsDate() : d->minimumDate());
        else if (auto* l = qobject_cast<QLabel*>(v.controle))
            l->setText(valor);
    }
}

const DataBinding::Vinculo* DataBinding::vinculo(const QWidget* controle) const
{
    for (const auto& v : m_vinculos)
        if (v.controle == controle)
            return &v;
    return nullptr;
}

QString DataBinding::texto(const QWidget* controle) const
{
    const Vinculo* v = vinculo(controle);
    if (!v)
        return {};
    if (auto* e = qobject_cast<const QLineEdit*>(controle)) {
        const vk::db::Field f = campoDe(*v);
        if (f.valid() && numero(f.type())) {
            QString erro;
            const auto valor = converte(f, v->opcoes, v->campo, e->text(), m_formato, &erro);
            return valor ? vk::db::Field::textOf(*valor) : e->text();
        }
        return v->opcoes.maiusculas ? e->text().toUpper() : e->text();
    }
    if (auto* c = qobject_cast<const QCheckBox*>(controle))
        return c->isChecked() ? v->opcoes.marcado : v->opcoes.desmarcado;
    if (auto* cb = qobject_cast<const QComboBox*>(controle))
        return v->opcoes.dadoDoCombo ? cb->currentData().toString()
               : v->opcoes.indiceDoCombo ? (cb->currentIndex() < 0 ? QString() : QString::number(cb->currentIndex()))
                                         : cb->currentText();
    if (auto* rg = qobject_cast<const RadioGroup*>(controle))
        return rg->valor();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(controle))
        return m->toPlainText();
    if (auto* d = qobject_cast<const QDateEdit*>(controle))
        return d->date() == d->minimumDate() ? QString() : d->date().toString(QStringLiteral("dd/MM/yyyy"));
    if (auto* l = qobject_cast<const QLabel*>(controle))
        return l->text();
    return {};
}

QStringList DataBinding::rejeitados() const
{
    QStringList linhas;
    for (const auto& v : m_vinculos) {
        // The window's caption names the field also in a refusal of the save itself.
        const QString legenda = legendaDe(v);
        if (m_tabela && !legenda.isEmpty())
            vk::db::setFieldCaption(m_tabela->tableName(), v.campo, legenda);
        const auto* e = qobject_cast<const QLineEdit*>(v.controle);
        const vk::db::Field f = campoDe(v);
        if (!e || !f.valid() || e->text() == v.mostrado)
            continue;
        QString erro;
        if (!converte(f, v.opcoes, v.campo, e->text(), m_formato, &erro)) {
            linhas << erro;
            continue;
        }
        // A text its column cannot hold (a character outside the database's set, too long).
        if (!numero(f.type())) {
            const QString motivo = vk::db::valueRefusal(m_tabela->database(), m_tabela->tableName(), v.campo,
                                                        QVariant(v.opcoes.maiusculas ? e->text().toUpper() : e->text()),
                                                        legenda);
            if (!motivo.isEmpty())
                linhas << motivo;
        }
    }
    return linhas;
}

QString DataBinding::legendaDe(const Vinculo& v)
{
    if (!v.opcoes.legenda.trimmed().isEmpty())
        return v.opcoes.legenda.trimmed();
    if (!v.controle)
        return {};
    for (const QLabel* l : v.controle->window()->findChildren<QLabel*>())
        if (l->buddy() == v.controle)
            return l->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    return {};
}

void DataBinding::grava() const
{
    for (const auto& v : m_vinculos) {
        if (qobject_cast<QLabel*>(v.controle))
            continue;
        vk::db::Field f = m_tabela->FindField(v.campo);
        if (!f.valid())
            continue;
        // A list with nothing chosen (a code of 0, a record no longer listed) leaves the stored
        // value alone: the user cannot empty a look-up by opening the record.
        if (auto* cb = qobject_cast<QComboBox*>(v.controle); cb && !cb->isEditable() && cb->currentIndex() < 0)
            continue;
        if (auto* rg = qobject_cast<RadioGroup*>(v.controle); rg && rg->currentIndex() < 0)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(v.controle); e && (numero(f.type()) || v.opcoes.soDigitos)) {
            const QString t = e->text();
            if (t == v.mostrado)
                continue;
            QString erro;
            const auto valor = converte(f, v.opcoes, v.campo, t, m_formato, &erro);
            if (!valor)
                throw vk::db::DbError(erro);
            // An emptied code of fixed digits is "no code", stored as the 0 it was shown for.
            if (valor->isNull() && v.opcoes.digitos > 0 && !f.IsNull())
                f.setValue(0);
            else
                f.setValue(*valor);
            v.mostrado = t;
            continue;
        }
        const QString t = texto(v.controle);
        if (auto* d = qobject_cast<QDateEdit*>(v.controle)) {
            f.setValue(t.isEmpty() ? QVariant() : QVariant(d->date()));
            continue;
        }
        if (f.type() != FieldType::String && f.type() != FieldType::Memo && t.trimmed().isEmpty())
            f.setValue(QVariant());
        else
            f.setValue(t);
    }
}

QString DataBinding::campo(const QWidget* controle) const
{
    const Vinculo* v = vinculo(controle);
    return v ? v->campo : QString();
}

QWidget* DataBinding::controle(const QString& campo) const
{
    for (const auto& v : m_vinculos)
        if (v.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return v.controle;
    return nullptr;
}

} // namespace vk::ui
