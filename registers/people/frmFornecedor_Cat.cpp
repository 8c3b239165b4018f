/*
 * Sets up the shared register form for CATFORNECEDOR, a table of group codes and names.
 * parametrosGrupos builds the parameters for the base constructor, and montaRegistro later binds a
 * label to the code and an editor to the name. The way back is overridden so that the dialog ends
 * as rejected.
 */
#include "frmFornecedor_Cat.h"

#include "data/dtmAplicativo.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosGrupos(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmFornecedor_Cat");
    p.titulo = QStringLiteral("Cadastro de grupos de fornecedores");
    p.palavra = QStringLiteral("grupo");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    // Kept as a pointer, so the table must outlive the form.
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select c.rdb$db_key chave_linha, c.* From CATFORNECEDOR c"), QStringLiteral("where (1=1)"), {}, {}, {}, {}, {},
                   QStringLiteral("order by  nom_cat")};
    p.campoChave = QStringLiteral("CAT_FOR");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    p.primeiroCampo = QStringLiteral("EdtCategoria");
    p.perguntaSalvar = QStringLiteral("Confirma grupo?");
    p.perguntaEliminar = QStringLiteral("Eliminar grupo?");
    p.obrigatorios = {{QStringLiteral("NOM_CAT"), QStringLiteral("Grupo deve ser informado")}};
    // Names the column that refers to a group, FORNECEDORES.CAT_FOR, and the text that explains
    // why a group in use stays.
    p.guardas = {{QStringLiteral("FORNECEDORES"), QStringLiteral("CAT_FOR"), QStringLiteral("Grupo vinculado aos fornecedores")}};
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("CAT_FOR"), 60), coluna(QStringLiteral("Grupo"), QStringLiteral("NOM_CAT"), 300)};
    return p;
}

} // namespace

TfrmFornecedor_Cat::TfrmFornecedor_Cat(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblCatFornecedor, QWidget* parent)
    : TfrmCadastroPadrao(parametrosGrupos(ctx, aplicativo, tblCatFornecedor), parent)
{
    setWindowTitle(QStringLiteral("Grupo de fornecedores"));
}

void TfrmFornecedor_Cat::montaRegistro()
{
    // The layout, the label and the editor all belong to pnlRegistro, so nothing here needs
    // deleting.
    auto* l = new QFormLayout(pnlRegistro);
    lblCodigo = new QLabel(pnlRegistro);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    EdtCategoria = new QLineEdit(pnlRegistro);
    EdtCategoria->setObjectName(QStringLiteral("EdtCategoria"));
    EdtCategoria->setMaximumWidth(400);
    l->addRow(QString::fromUtf8("Código"), lblCodigo);
    l->addRow(QStringLiteral("Grupo"), EdtCategoria);
    vinculos().vincula(lblCodigo, QStringLiteral("CAT_FOR"));
    vinculos().vincula(EdtCategoria, QStringLiteral("NOM_CAT"), true);
}

// The window stays open when confirmaDescarte answers false. Otherwise FormClose runs before
// reject, so the form's own closing work is done before a caller waiting on the dialog gets its
// result.
void TfrmFornecedor_Cat::btnVoltarClick()
{
    // Opened from the suppliers' quick menu, the group list answers Cancel.
    if (!confirmaDescarte())
        return;
    FormClose();
    reject();
}
