/*
 * Supplies the shared register window with what it needs to browse and edit customer groups: a
 * parameter block built before the base constructor runs carries the query, key field, messages
 * and grid columns, and montaRegistro later creates the two record fields and binds them to the
 * edit table.
 */
#include "frmClientesCat_V2.h"

#include "data/dtmReceber.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Can be called without an object because colunaGrade is a static member; the column lists below
// rely on that.
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosGrupos(const Contexto& ctx, TdtmReceber& receber, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmClientesCat");
    p.titulo = QStringLiteral("Cadastro de grupo de clientes");
    p.palavra = QStringLiteral("grupo");
    p.conexao = &receber;
    p.contexto = ctx;
    // Only the copy of the context is pointed at this receivables module; the caller's ctx stays
    // as it was. The block holds addresses of the module and the table, so both must outlive its
    // use.
    p.contexto.receber = &receber;
    p.tabela = &tabela;
    // The condition (1=1) filters nothing, so further conditions can be joined to it with "and".
    p.sqlBrowse = {QStringLiteral("Select * From CATCLIENTES"), QStringLiteral("where (1=1)"), {}, {}, {}, {}, {},
                   QStringLiteral("order by  categoria")};
    p.campoChave = QStringLiteral("CONTROL");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    p.primeiroCampo = QStringLiteral("EdtCategoria");
    p.perguntaSalvar = QStringLiteral("Confirma grupo?");
    p.perguntaEliminar = QStringLiteral("Eliminar grupo?");
    p.obrigatorios = {{QStringLiteral("CATEGORIA"), QStringLiteral("Grupo deve ser informada")}};
    p.guardas = {{QStringLiteral("CLIENTES"), QStringLiteral("CATEGORIA"), QStringLiteral("Grupo vinculado aos clientes")}};
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("CONTROL"), 60),
                 coluna(QStringLiteral("Grupo"), QStringLiteral("CATEGORIA"), 300)};
    return p;
}

} // namespace

TfrmClientesCat_V2::TfrmClientesCat_V2(const Contexto& ctx, TdtmReceber& receber, vk::db::Table& tblCatClientesIB, QWidget* parent)
    : TfrmCadastroPadrao(parametrosGrupos(ctx, receber, tblCatClientesIB), parent)
{
}

void TfrmClientesCat_V2::montaRegistro()
{
    auto* l = new QFormLayout(pnlRegistro);
    lblControl = new QLabel(pnlRegistro);
    lblControl->setObjectName(QStringLiteral("lblControl"));
    EdtCategoria = new QLineEdit(pnlRegistro);
    EdtCategoria->setObjectName(QStringLiteral("EdtCategoria"));
    EdtCategoria->setMaxLength(30);
    l->addRow(QString::fromUtf8("Código"), lblControl);
    l->addRow(QStringLiteral("Grupo"), EdtCategoria);
    vinculos().vincula(lblControl, QStringLiteral("CONTROL"));
    // The name is the only field the user can type in; the code is shown in a label.
    vinculos().vincula(EdtCategoria, QStringLiteral("CATEGORIA"), true);
}
