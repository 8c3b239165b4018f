#include "frmPagarIndices.h"

#include "core/ger_uteis.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"
#include "platform/ui/DBSearchEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosIndices(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela)
{
    const QString vinculado = QString::fromUtf8("Índice vinculado a contas a pagar ou contas pagas");
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmPagarIndices");
    p.titulo = QString::fromUtf8("Cadastro de índice contas a pagar");
    p.palavra = QString::fromUtf8("índice");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select i.*, i.rdb$db_key chave_linha From Indices i"), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, {}, QStringLiteral("order by cod_ind")};
    p.campoChave = QStringLiteral("COD_IND");
    p.primeiroCampo = QStringLiteral("edtnome");
    p.perguntaSalvar = QString::fromUtf8("Confirma índice?");
    p.perguntaEliminar = QString::fromUtf8("Eliminar índice?");
    p.tituloEliminar = QStringLiteral("Pergunta");
    p.obrigatorios = {{QStringLiteral("NOME_IND"), QString::fromUtf8("Nome do índice ser informada")}};
    p.guardas = {{QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_IND"), vinculado},
                 {QStringLiteral("CONTASPAGAS"), QStringLiteral("COD_IND"), vinculado}};
    p.colunas = {coluna(QStringLiteral("Codigo"), QStringLiteral("COD_IND"), 60),
                 coluna(QStringLiteral("Nome"), QStringLiteral("NOME_IND"), 280),
                 coluna(QStringLiteral("Valor"), QStringLiteral("VLR_IND"), 100)};
    return p;
}

} // namespace

TfrmPagarIndices::TfrmPagarIndices(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblIndices, QWidget* parent)
    : TfrmCadastroPadrao(parametrosIndices(ctx, aplicativo, tblIndices), parent)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list shows the value with two decimals; the record with the four it keeps.
    grid->dataSetModel().setNumberFormat(vinculos().formato(), {{QStringLiteral("VLR_IND"), 2}});
}

void TfrmPagarIndices::montaRegistro()
{
    auto* l = new QFormLayout(pnlRegistro);
    lblCodigo = new QLabel(pnlRegistro);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    edtnome = new QLineEdit(pnlRegistro);
    edtnome->setObjectName(QStringLiteral("edtnome"));
    edtnome->setMinimumWidth(300);
    edtnome->setMaximumWidth(400);
    edtValor = new QLineEdit(pnlRegistro);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setMaximumWidth(140);
    l->addRow(QString::fromUtf8("Código"), lblCodigo);
    l->addRow(QString::fromUtf8("Nome do índice"), edtnome);
    l->addRow(QString::fromUtf8("Valor do índice"), edtValor);
    vinculos().vincula(lblCodigo, QStringLiteral("COD_IND"));
    vinculos().vincula(edtnome, QStringLiteral("NOME_IND"), true);
    vk::ui::DataBinding::Opcoes valor;
    valor.decimais = 4;
    valor.legenda = QString::fromUtf8("Valor do índice");
    vinculos().vincula(edtValor, QStringLiteral("VLR_IND"), valor);
}

void TfrmPagarIndices::depoisDeAtivar()
{
    if (edtPesquisa->dataField().isEmpty())
        edtPesquisa->setDataField(QStringLiteral("NOME_IND"));
}

void TfrmPagarIndices::validaCampos()
{
    if (m_p.tabela->FieldByName(QStringLiteral("VLR_IND")).AsFloat() == 0)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Valor do índice deve ser informado"));
}

void TfrmPagarIndices::btnVoltarClick()
{
    reject(); // leaves with Cancel, after the question of a pending edit
}
