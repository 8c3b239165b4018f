#include "DataBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vk::ui {

void DataBinding::vincula(QWidget* controle, const QString& campo, const Opcoes& opcoes)
{
    m_vinculos.push_back({controle, campo, opcoes});
    if (opcoes.maiusculas)
        if (auto* e = qobject_cast<QLineEdit*>(controle))
            QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            });
}

namespace {

QString mostra(const vk::db::Field& f, const DataBinding::Opcoes& o)
{
    if (o.decimais >= 0 && !f.IsNull() &&
        (f.type() == vk::db::FieldType::Float || f.type() == vk::db::FieldType::Numeric))
        return QString::number(f.AsFloat(), 'f', o.decimais);
    return f.AsString();
}

} // namespace

void DataBinding::carrega() const
{
    const bool temLinha = m_tabela && m_tabela->Active() &&
                          (!m_tabela->IsEmpty() || m_tabela->State() != vk::db::DataSetState::Browse);
    for (const auto& v : m_vinculos) {
        vk::db::Field f = temLinha ? m_tabela->FindField(v.campo) : vk::db::Field();
        const QString valor = f.valid() ? mostra(f, v.opcoes) : QString();
        if (auto* e = qobject_cast<QLineEdit*>(v.controle))
            e->setText(valor);
        else if (auto* c = qobject_cast<QCheckBox*>(v.controle))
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
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(v.controle))
            m->setPlainText(valor);
        else if (auto* d = qobject_cast<QDateEdit*>(v.controle))
            d->setDate(f.valid() && !f.IsNull() ? f.AsDate() : d->minimumDate());
        else if (auto* l = qobject_cast<QLabel*>(v.controle))
            l->setText(valor);
    }
}

QString DataBinding::texto(const QWidget* controle) const
{
    for (const auto& v : m_vinculos) {
        if (v.controle != controle)
            continue;
        if (auto* e = qobject_cast<const QLineEdit*>(controle))
            return v.opcoes.maiusculas ? e->text().toUpper() : e->text();
        if (auto* c = qobject_cast<const QCheckBox*>(controle))
            return c->isChecked() ? v.opcoes.marcado : v.opcoes.desmarcado;
        if (auto* cb = qobject_cast<const QComboBox*>(controle))
            return v.opcoes.dadoDoCombo ? cb->currentData().toString()
                   : v.opcoes.indiceDoCombo ? (cb->currentIndex() < 0 ? QString() : QString::number(cb->currentIndex()))
                                          : cb->currentText();
        if (auto* m = qobject_cast<const QPlainTextEdit*>(controle))
            return m->toPlainText();
        if (auto* d = qobject_cast<const QDateEdit*>(controle))
            return d->date() == d->minimumDate() ? QString() : d->date().toString(QStringLiteral("dd/MM/yyyy"));
        if (auto* l = qobject_cast<const QLabel*>(controle))
            return l->text();
    }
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
        const QString t = texto(v.controle);
        if (auto* d = qobject_cast<QDateEdit*>(v.controle)) {
            f.setValue(t.isEmpty() ? QVariant() : QVariant(d->date()));
            continue;
        }
        if (f.type() != vk::db::FieldType::String && f.type() != vk::db::FieldType::Memo && t.trimmed().isEmpty())
            f.setValue(QVariant());
        else
            f.setValue(t);
    }
}

QString DataBinding::campo(const QWidget* controle) const
{
    for (const auto& v : m_vinculos)
        if (v.controle == controle)
            return v.campo;
    return {};
}

QWidget* DataBinding::controle(const QString& campo) const
{
    for (const auto& v : m_vinculos)
        if (v.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return v.controle;
    return nullptr;
}

} // namespace vk::ui
