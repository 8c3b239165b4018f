/*
 * Edits a list of user and cash-desk pairs in a two-column grid bound to an in-memory table. That
 * table is the only store: carrega refills it, the grid and the two buttons change it, and linhas
 * reads it back as plain rows. A row still being edited is posted before rows are read or added,
 * so a half-typed entry is not left out.
 */
#include "GradeCaixasUsuarios.h"

#include <platform/ui/DataGrid.h>

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk::config {

using vk::db::FieldType;

GradeCaixasUsuarios::GradeCaixasUsuarios(QWidget* parent) : QWidget(parent)
{
    tblUsuarios.addField(QStringLiteral("Usuario"), FieldType::String, 30);
    tblUsuarios.addField(QStringLiteral("Caixa"), FieldType::String, 1);
    tblUsuarios.CreateDataSet();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_grade = new vk::ui::DataGrid(this);
    m_grade->setObjectName(QStringLiteral("grdUsuarios"));
    m_grade->setDataSet(&tblUsuarios);
    vk::ui::DataGrid::Column usuario, caixa;
    usuario.caption = QString::fromUtf8("Usuário");
    usuario.fieldName = QStringLiteral("Usuario");
    usuario.width = 200;
    caixa.caption = QStringLiteral("Caixa ( 1 - 9 )");
    caixa.fieldName = QStringLiteral("Caixa");
    caixa.width = 90;
    m_grade->setGridColumns({usuario, caixa});
    m_grade->setMinimumHeight(120);
    v->addWidget(m_grade);

    auto* barra = new QHBoxLayout;
    auto botao = [&](const char* nome, const char* texto, void (GradeCaixasUsuarios::*acao)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(QString::fromUtf8(texto));
        connect(b, &QToolButton::clicked, this, acao);
        barra->addWidget(b);
    };
    botao("btnInsereUsuario", "+", &GradeCaixasUsuarios::insereLinha);
    botao("btnApagaUsuario", "-", &GradeCaixasUsuarios::apagaLinha);
    barra->addStretch();
    v->addLayout(barra);
}

// Members are destroyed before the QWidget base deletes its children, so without this delete the
// grid would outlive tblUsuarios.
GradeCaixasUsuarios::~GradeCaixasUsuarios()
{
    // The grid's model reads the table: it goes first.
    delete m_grade;
}

void GradeCaixasUsuarios::carrega(const std::vector<regras::CaixaUsuario>& lista)
{
    tblUsuarios.EmptyDataSet();
    // Values are cut to the field sizes: a 35-character user keeps its first 30, and a desk of
    // "12" becomes "1".
    for (const auto& c : lista) tblUsuarios.AppendRecord({c.usuario.left(30), c.caixa.left(1)});
    tblUsuarios.First();
}

std::vector<regras::CaixaUsuario> GradeCaixasUsuarios::linhas()
{
    if (tblUsuarios.State() != vk::db::MemTable::DataSetState::Browse) tblUsuarios.Post();
    std::vector<regras::CaixaUsuario> r;
    for (int i = 0; i < tblUsuarios.RecordCount(); ++i)
        r.push_back({tblUsuarios.valueAt(i, 0).toString(),
                     tblUsuarios.valueAt(i, 1).toString()});
    return r;
}

void GradeCaixasUsuarios::insereLinha()
{
    if (tblUsuarios.State() != vk::db::MemTable::DataSetState::Browse) tblUsuarios.Post();
    // The blank row is posted at once, which takes the table out of insert state; the user then
    // fills it in the grid.
    tblUsuarios.Append();
    tblUsuarios.Post();
}

void GradeCaixasUsuarios::apagaLinha()
{
    if (tblUsuarios.RecordCount() > 0) tblUsuarios.Delete();
}

} // namespace vk::config
