#include "frmMerFormas_v2.h"

#include "integration/desks/rules/FormasCaixa.h"

#include "core/ger_uteis.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Align.h"
#include "registers/common/BarraCadastro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

TfrmCadastroPadrao::Parametros parametrosFormas(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tabela, int nroCaixa)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = QStringLiteral("frmMerFormas");
    p.titulo = QStringLiteral("Cadastro de formas de pagamento dos caixas PDV de mercado");
    p.palavra = QStringLiteral("forma de pagamento");
    p.conexao = &aplicativo;
    p.contexto = ctx;
    p.contexto.aplicativo = &aplicativo;
    p.tabela = &tabela;
    // Only the desk's own forms; the number is the program's integer.
    p.sqlBrowse = {QStringLiteral("Select f.*, f.rdb$db_key chave_linha From MER_FORMAS f"),
                   QStringLiteral("where Nro_Cai=") + QString::number(nroCaixa),
                   {}, {}, {}, {}, {}, QStringLiteral("order by  cod_for")};
    p.campoChave = QStringLiteral("CONTROL");
    p.primeiroCampo = QStringLiteral("edtNomFor");
    p.perguntaSalvar = QStringLiteral("Confirma forma de pagamento ?");
    p.obrigatorios = {{QStringLiteral("NOM_FOR"), QStringLiteral("Nome do forma de pagamento deve ser informado")}};
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_FOR"), 70),
                 coluna(QStringLiteral("Nome da forma"), QStringLiteral("NOM_FOR"), 300),
                 coluna(QStringLiteral("Caixa"), QStringLiteral("NRO_CAI"), 60),
                 coluna(QStringLiteral("Tipo"), QStringLiteral("TIPO"), 50),
                 coluna(QStringLiteral("Vencimento"), QStringLiteral("PRAZO"), 90)};
    return p;
}

} // namespace

TfrmMerFormas_v2::TfrmMerFormas_v2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblFormas, const QString& nroCaixa,
                                   QWidget* parent)
    : TfrmCadastroPadrao(parametrosFormas(ctx, aplicativo, tblFormas, nroCaixa.trimmed().toInt()), parent),
      m_aplicativo(aplicativo), m_nroCaixa(nroCaixa.trimmed().toInt())
{
    setWindowTitle(QStringLiteral("Cadastro de formas de pagamento"));
    // The switches stay on a strip of their own, under the list.
    auto* faixa = pnlTef = new QFrame(pnlPrincipal);
    faixa->setObjectName(QStringLiteral("pnlTef"));
    vk::ui::setAlign(faixa, vk::ui::Align::Bottom);
    auto* g = new QGridLayout(faixa);
    g->setContentsMargins(4, 2, 4, 2);
    int i = 0;
    for (const vk::caixas::FormaComutavel& f : vk::caixas::FormasComutaveis()) {
        for (bool ativa : {true, false}) {
            auto* b = new QToolButton(faixa);
            b->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 1));
            b->setText(QString::fromUtf8(ativa ? f.ativar : f.desativar));
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setMinimumWidth(260);
            const QString codigo = QString::fromLatin1(f.codigo), nome = QString::fromUtf8(f.nome);
            const QString acao = ativa ? QStringLiteral("ATIVA") : QStringLiteral("DESATIVA");
            connect(b, &QToolButton::clicked, this, [this, codigo, nome, acao] { AtivaDesativaTef(codigo, nome, acao); });
            g->addWidget(b, i % 2, i / 2);
            SpeedButtons << b;
            ++i;
        }
    }
    faixa->setFixedHeight(64);
}

void TfrmMerFormas_v2::montaRegistro()
{
    auto* l = new QFormLayout(pnlRegistro);
    lblCodFor = new QLabel(pnlRegistro);
    lblCodFor->setObjectName(QStringLiteral("lblCodFor"));
    edtNomFor = new QLineEdit(pnlRegistro);
    edtNomFor->setObjectName(QStringLiteral("edtNomFor"));
    edtNomFor->setMinimumWidth(300);
    edtNomFor->setMaximumWidth(360);
    cmbTipo = new QComboBox(pnlRegistro);
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    cmbTipo->setMaximumWidth(260);
    cmbTipo->addItems({QStringLiteral("0 - Outros Pagamentos"), QStringLiteral("1 - Tecla Dinheiro"), QStringLiteral("2 - Tecla Cheque"),
                       QStringLiteral("3 - Tecla Venda a Prazo")});
    chkLoadChq = new QCheckBox(QString::fromUtf8("Gravar número do cheque"), pnlRegistro);
    chkLoadChq->setObjectName(QStringLiteral("chkLoadChq"));
    edtPrazo = new QLineEdit(pnlRegistro);
    edtPrazo->setObjectName(QStringLiteral("edtPrazo"));
    edtPrazo->setMaximumWidth(80);
    edtPrazo->setValidator(new QIntValidator(0, 9999, edtPrazo));
    l->addRow(QString::fromUtf8("Código da forma"), lblCodFor);
    l->addRow(QString::fromUtf8("Descrição"), edtNomFor);
    l->addRow(QStringLiteral("Tipo de tecla"), cmbTipo);
    l->addRow(QString(), chkLoadChq);
    l->addRow(QStringLiteral("Prazo de vencimento"), edtPrazo);
    vinculos().vincula(lblCodFor, QStringLiteral("COD_FOR"));
    vinculos().vincula(edtNomFor, QStringLiteral("NOM_FOR"), true);
    vk::ui::DataBinding::Opcoes tipo;
    tipo.indiceDoCombo = true; // the one-character field keeps the digit
    vinculos().vincula(cmbTipo, QStringLiteral("TIPO"), tipo);
    vinculos().vincula(chkLoadChq, QStringLiteral("LOAD_CHQ"));
    vk::ui::DataBinding::Opcoes prazo;
    prazo.negativos = false;
    prazo.legenda = QStringLiteral("Prazo de vencimento");
    vinculos().vincula(edtPrazo, QStringLiteral("PRAZO"), prazo);
}

void TfrmMerFormas_v2::montaBotoesExtras()
{
    // Voltar, Editar, Salvar and Cancelar only: the forms are made by the defaults and the
    // switches, none is added or deleted by hand.
    vk::produto::barraSoEdicao(btnIncluir, btnEliminar, btnEditar, btnSalvar, btnCancelar, m_p.palavra, tolBar);
}

QList<QAbstractButton*> TfrmMerFormas_v2::botoesExtras() const { return {}; }

void TfrmMerFormas_v2::depoisDeAtivar()
{
    vk::produto::escondePesquisaRapida(tolBar);
    bool criou = false;
    {
        Operacao op(m_p.contexto);
        op.usa(m_aplicativo);
        for (const vk::caixas::FormaPadrao& f : vk::caixas::FormasPadrao())
            vk::caixas::AtivaFormaPgto(m_aplicativo, QString::fromLatin1(f.codigo), m_nroCaixa);
        criou = Tger_uteis::gravou(op);
    }
    if (criou) dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
}

void TfrmMerFormas_v2::antesDeGravar(Operacao&)
{
    // An empty due-days box is no days (the desk reads a number).
    vk::db::Field prazo = m_p.tabela->FieldByName(QStringLiteral("PRAZO"));
    if (prazo.IsNull()) prazo.setAsInteger(0);
}

void TfrmMerFormas_v2::aoMudarModo(int modo)
{
    // The switches act on the list: hidden while a form is edited.
    if (pnlTef) pnlTef->setVisible(modo == 1);
}

void TfrmMerFormas_v2::AtivaDesativaTef(const QString& codigo, const QString& nome, const QString& acao)
{
    if (modo() != 1) btnCancelarClick();
    if (modo() != 1) return; // the user kept the edit
    const bool gravou = gravaEmOperacao(m_p.contexto, [&](Operacao& op) {
        op.usa(m_aplicativo);
        vk::caixas::AtivaDesativaForma(m_aplicativo, m_nroCaixa, codigo, nome, acao);
    });
    if (gravou) dialogos()->ReopenGrid(browse(), grid, edtPesquisa, false);
}
