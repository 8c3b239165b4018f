/*
 * Shows the fiscal printer's rate positions in the shared register form and lets the user edit,
 * but not add or delete, them. On activation the missing positions are created and the grid is
 * reopened if that wrote anything. btnEditarClick then moves the edit table to the grid's row and
 * puts it in edit state, which edtAliExit requires before it renames a position after its rate.
 * The grid reads its own query, so the two are matched by the text of COD_PROG.
 */
#include "frmMercadoria_Aliquotas_ecf_v2.h"

#include "registers/common/BarraCadastro.h"
#include "registers/fiscal/rules/TributosRegras.h"

#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Decimal.h"
#include "platform/db/Table.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosAliquotas(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMercadoria_Aliquotas_ecf_v2");
    p.titulo = QString::fromUtf8("Cadastro de alíquotas de impressora fiscal");
    p.palavra = QString::fromUtf8("alíquota");
    p.conexao = &a;
    p.contexto = ctx;
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    // cod_prog is a text, and its leading zero is what keeps this order numeric: "02" sorts before
    // "10", while a plain "2" would sort after it.
    p.sqlBrowse = {QStringLiteral("Select a.rdb$db_key chave_linha, a.* From ALIQUOTAS a"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by a.cod_prog")};
    p.campoChave = QStringLiteral("COD_PROG");
    p.primeiroCampo = QStringLiteral("edtNome");
    p.colunas = {coluna(QString::fromUtf8("Código programado"), QStringLiteral("COD_PROG"), 130),
                 coluna(QStringLiteral("Nome"), QStringLiteral("NOM_ALI"), 260),
                 coluna(QString::fromUtf8("Alíquota"), QStringLiteral("ALIQUOTA"), 90),
                 coluna(QStringLiteral("Aliquota fora do estado"), QStringLiteral("ALIQUOTA_FE"), 160)};
    return p;
}

} // namespace

TfrmMercadoria_Aliquotas_ecf_v2::TfrmMercadoria_Aliquotas_ecf_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblAliquotasIB,
                                                                 QWidget* parent)
    : TfrmCadastroPadrao(parametrosAliquotas(ctx, aplicativo, tblAliquotasIB), parent), m_aplicativo(aplicativo)
{
    setWindowTitle(QString::fromUtf8("Alíquotas de tributação - ECF"));
}

void TfrmMercadoria_Aliquotas_ecf_v2::montaRegistro()
{
    // Changes only the object name of the inherited button; the btnCancelar pointer stays in use,
    // as in montaBotoesExtras.
    btnCancelar->setObjectName(QStringLiteral("btnCancela"));
    auto* l = new QFormLayout(pnlRegistro);
    lblCodProg = new QLabel(pnlRegistro);
    lblCodProg->setObjectName(QStringLiteral("lblCodProg"));
    edtNome = new QLineEdit(pnlRegistro);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaximumWidth(300);
    edtAli = new QLineEdit(pnlRegistro);
    edtAli->setObjectName(QStringLiteral("edtAli"));
    edtAli->setMaximumWidth(110);
    edtFE = new QLineEdit(pnlRegistro);
    edtFE->setObjectName(QStringLiteral("edtFE"));
    edtFE->setMaximumWidth(110);
    l->addRow(QString::fromUtf8("Código programado"), lblCodProg);
    l->addRow(QStringLiteral("Nome"), edtNome);
    l->addRow(QString::fromUtf8("Alíquota                           %"), edtAli);
    l->addRow(QString::fromUtf8("Alíquota fora do estado                           %"), edtFE);
    vinculos().vincula(lblCodProg, QStringLiteral("COD_PROG"));
    vinculos().vincula(edtNome, QStringLiteral("NOM_ALI"), true);
    vinculos().vincula(edtAli, QStringLiteral("ALIQUOTA"));
    vinculos().vincula(edtFE, QStringLiteral("ALIQUOTA_FE"));
    // Both rates share one handler. The name is computed from ALIQUOTA alone, so leaving edtFE
    // stores the typed values but has no influence on the name.
    connect(edtAli, &QLineEdit::editingFinished, this, &TfrmMercadoria_Aliquotas_ecf_v2::edtAliExit);
    connect(edtFE, &QLineEdit::editingFinished, this, &TfrmMercadoria_Aliquotas_ecf_v2::edtAliExit);
}

void TfrmMercadoria_Aliquotas_ecf_v2::montaBotoesExtras()
{
    // Voltar, Editar, Salvar and Cancelar: the positions are the printer's.
    vk::produto::barraSoEdicao(btnIncluir, btnEliminar, btnEditar, btnSalvar, btnCancelar, m_p.palavra, tolBar);
}

void TfrmMercadoria_Aliquotas_ecf_v2::depoisDeAtivar()
{
    vk::produto::escondePesquisaRapida(tolBar);
    // The order of the condition matters: with no position created, gravou is not called and the
    // grid keeps its rows. The grid is reopened only after gravou reports success, since its query
    // ran before the new rows existed.
    Operacao op(m_p.contexto);
    if (vk::tributos::criaPosicoesAliquotas(op.aplicativo()) > 0 && Tger_uteis::gravou(op))
        dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
}

void TfrmMercadoria_Aliquotas_ecf_v2::btnEditarClick()
{
    // The positions are texts ("01"): the row is found by its text, not as a number.
    if (modo() != 1)
        return;
    // An empty grid has no valid current row, so the click ends here without touching the table.
    const int r = grid->dataSetModel().currentRow();
    if (r < 0 || r >= grid->dataSetModel().rowCount())
        return;
    const QString codigo = grid->dataSetModel().value(r, QStringLiteral("COD_PROG")).toString();
    vk::db::Table& t = *m_p.tabela;
    if (!t.Active())
        t.Open();
    // The table may have been open since before the positions were created or changed, so it is
    // refreshed before the search. If the code is still not found, the form stays in browse mode.
    t.Refresh();
    t.setIndexFieldNames(QStringLiteral("COD_PROG"));
    if (!t.Locate(QStringLiteral("COD_PROG"), {codigo}))
        return;
    // The record enters edit state before the panel is switched and the bound controls are loaded,
    // so they show the located row and the handlers find the table editable.
    t.Edit();
    Habilita_desabilita_painel(2);
    vinculos().carrega();
    edtNome->setFocus();
}

// Runs on Enter as well as on loss of focus, so it can fire more than once for one edit. Outside
// an edit it does nothing.
void TfrmMercadoria_Aliquotas_ecf_v2::edtAliExit()
{
    vk::db::Table& t = *m_p.tabela;
    if (modo() != 2 || t.State() != vk::db::DataSetState::Edit)
        return;
    // Positions above 15 keep their fixed names: "16" becomes 16 and stops here, "07" becomes 7
    // and goes on.
    if (t.FieldByName(QStringLiteral("COD_PROG")).AsString().trimmed().toInt() > 15)
        return;
    // While a bound control holds a rejected text, nothing is written and the name stays as it
    // was.
    if (!vinculos().rejeitados().isEmpty())
        return;
    // The order is fixed: grava moves the typed rate into ALIQUOTA, the name is then computed from
    // that field, and carrega brings the new name back to edtNome. Computing it first would use
    // the previous rate. A name typed by hand is replaced.
    vinculos().grava();
    t.FieldByName(QStringLiteral("NOM_ALI")).setValue(vk::tributos::nomePosicaoPorAliquota(t.FieldByName(QStringLiteral("ALIQUOTA")).AsDecimal()));
    vinculos().carrega();
}
