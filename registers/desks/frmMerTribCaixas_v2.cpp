#include "frmMerTribCaixas_v2.h"

#include "registers/common/BarraCadastro.h"
#include "registers/desks/rules/CaixasPdv.h"
#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Table.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosTributos(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela, int nroCaixa)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMerTribCaixas");
    p.titulo = QStringLiteral("Cadastro de tributos dos caixas PDV de mercado");
    p.palavra = QStringLiteral("tributo");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    // Only the desk's own codes; the number is the program's integer.
    p.sqlBrowse = {QStringLiteral("Select t.*, t.rdb$db_key chave_linha From MER_TRIBUTACAO t"),
                   QStringLiteral("where Nro_Cai=") + QString::number(nroCaixa),
                   {}, {}, {}, {}, {}, QStringLiteral("order by  pro_icm")};
    p.campoChave = QStringLiteral("COD_TRI");
    p.primeiroCampo = QStringLiteral("edtNomTri");
    p.perguntaSalvar = QStringLiteral("Confirma tributo ?");
    p.colunas = {coluna(QString::fromUtf8("Código programado"), QStringLiteral("PRO_ICM"), 140),
                 coluna(QString::fromUtf8("Descrição"), QStringLiteral("NOM_TRI"), 260),
                 coluna(QString::fromUtf8("Alíquota"), QStringLiteral("ALI_ICM"), 80)};
    return p;
}

} // namespace

TfrmMerTribCaixas_v2::TfrmMerTribCaixas_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblTributacao, const QString& nroCaixa,
                                           QWidget* parent)
    : TfrmCadastroPadrao(parametrosTributos(ctx, aplicativo, tblTributacao, nroCaixa.trimmed().toInt()), parent),
      m_aplicativo(aplicativo), m_nroCaixa(nroCaixa.trimmed().toInt())
{
}

void TfrmMerTribCaixas_v2::montaRegistro()
{
    auto* l = new QFormLayout(pnlRegistro);
    lblProIcm = new QLabel(pnlRegistro);
    lblProIcm->setObjectName(QStringLiteral("lblProIcm"));
    edtNomTri = new QLineEdit(pnlRegistro);
    edtNomTri->setObjectName(QStringLiteral("edtNomTri"));
    edtNomTri->setMinimumWidth(260);
    edtNomTri->setMaximumWidth(320);
    edtAliIcm = new QLineEdit(pnlRegistro);
    edtAliIcm->setObjectName(QStringLiteral("edtAliIcm"));
    edtAliIcm->setMaximumWidth(100);
    l->addRow(QString::fromUtf8("Código programado"), lblProIcm);
    l->addRow(QString::fromUtf8("Descrição"), edtNomTri);
    l->addRow(QString::fromUtf8("Alíquota"), edtAliIcm);
    vinculos().vincula(lblProIcm, QStringLiteral("PRO_ICM"));
    vinculos().vincula(edtNomTri, QStringLiteral("NOM_TRI"), true);
    vinculos().vincula(edtAliIcm, QStringLiteral("ALI_ICM"));
}

void TfrmMerTribCaixas_v2::montaBotoesExtras()
{
    // Voltar, Editar, Salvar and Cancelar only: the codes are the printer's, none is added or
    // deleted here.
    vk::produto::barraSoEdicao(btnIncluir, btnEliminar, btnEditar, btnSalvar, btnCancelar, m_p.palavra, tolBar);
}

void TfrmMerTribCaixas_v2::depoisDeAtivar()
{
    vk::produto::escondePesquisaRapida(tolBar);
    // Every desk shown here has its nineteen printer codes.
    bool criou = false;
    {
        Operacao op(m_p.contexto);
        op.usa(m_aplicativo);
        criou = vk::produto::criaTributosPadraoDoCaixa(m_aplicativo, m_nroCaixa) > 0 && Tger_uteis::gravou(op);
    }
    if (criou)
        dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
}
