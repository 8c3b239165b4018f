#include "frmMerFechaCaixa.h"

#include "BibliotecaCaixas.h"
#include "integration/desks/rules/FechamentoCaixas.h"

#include "registers/common/CriaControle.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QListWidget>
#include <QThread>
#include <QToolButton>

TfrmMerFechaCaixa::TfrmMerFechaCaixa(const Contexto& ctx, QWidget* parent)
    : JanelaCaixas(ctx, QStringLiteral("frmMerFechaCaixa"), 3, parent)
{
    setWindowTitle(QStringLiteral("Fechamento dos caixas"));
    barras[1]->setFormat(QStringLiteral("Vendas %v/%m"));
    barras[2]->setFormat(QStringLiteral("Itens de venda %v/%m"));
    auto* corpo = lstCaixas->parentWidget();
    auto* v = static_cast<QVBoxLayout*>(corpo->layout());
    lblCupom = criaControle<QLabel>(corpo, QStringLiteral("lblCupom"));
    v->insertWidget(v->indexOf(lblStatus) + 1, lblCupom);

    pnlCaixaGeral = criaControle<QFrame>(corpo, QStringLiteral("pnlCaixaGeral"));
    pnlCaixaGeral->setFrameShape(QFrame::StyledPanel);
    auto* f = new QFormLayout(pnlCaixaGeral);
    edtDataLanc = criaControle<QDateEdit>(pnlCaixaGeral, QStringLiteral("edtDataLanc"));
    edtDataLanc->setCalendarPopup(true);
    edtDataLanc->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataLanc->setDate(QDate::currentDate());
    f->addRow(QString::fromUtf8("Data do lançamento"), edtDataLanc);
    auto* linhaPlano = new QHBoxLayout;
    edtPlanoContas = criaControle<QLineEdit>(pnlCaixaGeral, QStringLiteral("edtPlanoContas"));
    edtPlanoContas->setReadOnly(true);
    edtPlanoContas->setText(QStringLiteral("00.00.000.000.000.000"));
    edtPlanoContas->setMinimumWidth(edtPlanoContas->fontMetrics().horizontalAdvance(QStringLiteral("00.00.000.000.000.000")) + 16);
    btnbuscaPlanoContas = criaControle<QToolButton>(pnlCaixaGeral, QStringLiteral("btnbuscaPlanoContas"));
    btnbuscaPlanoContas->setText(QStringLiteral("..."));
    btnbuscaPlanoContas->setToolTip(QStringLiteral("Localizar plano de contas"));
    lblNomePlano = criaControle<QLabel>(pnlCaixaGeral, QStringLiteral("lblNomePlano"));
    linhaPlano->addWidget(edtPlanoContas);
    linhaPlano->addWidget(btnbuscaPlanoContas);
    linhaPlano->addWidget(lblNomePlano, 1);
    f->addRow(QStringLiteral("Plano de contas"), linhaPlano);
    cmbContaDinheiro = criaControle<QComboBox>(pnlCaixaGeral, QStringLiteral("cmbContaDinheiro"));
    cmbContaDinheiro->setMinimumWidth(300);
    f->addRow(QStringLiteral("Conta dinheiro"), cmbContaDinheiro);
    v->insertWidget(v->indexOf(lstCaixas) + 1, pnlCaixaGeral);
    pnlCaixaGeral->hide();

    connect(btnAtualiza, &QToolButton::clicked, this, &TfrmMerFechaCaixa::btnAtualizaClick);
    connect(btnbuscaPlanoContas, &QToolButton::clicked, this, &TfrmMerFechaCaixa::btnbuscaPlanoContasClick);
}

void TfrmMerFechaCaixa::FormActivate()
{
    m_caixas = vk::caixas::CaixasParaFechar(m_ctx.modAplicativo());
    for (const vk::caixas::Caixa& c : m_caixas) adicionaLinha(c.linhaDaLista(), true);
    ConfigGeralStore& config = m_ctx.configuracao();
    m_caixaGeral = config.BuscaSimNao(QStringLiteral("chk4CaixaGeral"));
    if (m_caixaGeral) {
        const QString plano = config.Busca_Valor_Referencia(QStringLiteral("pc_fecham_mercado")).trimmed();
        if (!plano.isEmpty()) edtPlanoContas->setText(plano);
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) {
            QString nome;
            f->PlanoContas_NomeDoPlano(edtPlanoContas->text(), nome);
            lblNomePlano->setText(nome);
        }
        const int padrao = (QStringLiteral("0") + config.Busca_Valor_Referencia(QStringLiteral("pc_fecham_din")).trimmed()).toInt();
        TdtmCaixaVKQ& caixa = m_ctx.modCaixa();
        caixa.dtmConectBanco(true);
        for (const QVariantMap& c : caixa.linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("COD_CON > 0"), {}, QStringLiteral("NOM_CON"),
                                                 QStringLiteral("COD_CON, NOM_CON"))) {
            cmbContaDinheiro->addItem(c.value(QStringLiteral("NOM_CON")).toString(), c.value(QStringLiteral("COD_CON")).toInt());
            if (c.value(QStringLiteral("COD_CON")).toInt() == padrao) cmbContaDinheiro->setCurrentIndex(cmbContaDinheiro->count() - 1);
        }
        edtDataLanc->setDate(QDate::currentDate());
        pnlCaixaGeral->show();
    }
    veste(QStringLiteral("Fechamento dos caixas"), QStringLiteral("ico-import.bmp"), QStringLiteral("Realizar o fechamento dos caixas selecionados"));
    if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->configuraImagemSpeed(btnbuscaPlanoContas, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar plano de contas"));
}

void TfrmMerFechaCaixa::btnbuscaPlanoContasClick()
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    if (!d) return;
    const QString codigo = d->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QStringLiteral("C"), QStringLiteral("MultiSelect=Nao")});
    if ((QStringLiteral("0") + codigo.trimmed()).toLongLong() <= 0 || d->ContaPlano.isEmpty()) return;
    edtPlanoContas->setText(d->ContaPlano);
    lblNomePlano->setText(d->ContaNome);
}

QString TfrmMerFechaCaixa::semCaixas() const
{
    return QString::fromUtf8("Nenhum caixa aberto para fechar: os caixas são abertos em PDV > Abertura de caixas. ") + ondeCadastrar(false);
}

void TfrmMerFechaCaixa::btnAtualizaClick()
{
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    if (listaVazia() || m_caixas.isEmpty() || !funcoes) return;
    inicia(2 * m_caixas.size());
    BibliotecaCaixas biblioteca(*funcoes);
    vk::caixas::OpcoesFechamento opcoes;
    opcoes.biblioteca = &biblioteca;
    opcoes.planoContas = m_caixaGeral ? edtPlanoContas->text() : QString();
    opcoes.andamento.status = [this](const QString& s) { status(s); };
    opcoes.barra = [this](int barra, int tipo, int valor) { ajustaBarra(barra, tipo, valor); };
    opcoes.cupom = [this](int cupom) { lblCupom->setText(QString::number(cupom)); };
    opcoes.cancelado = [this] { return m_cancelar; };
    opcoes.marcaNoLancamento = m_caixaGeral;

    m_totalAVista = vk::Decimal();
    bool leuAlgum = false, parou = false;
    QList<vk::caixas::CaixaLido> lidos; // closed with the posting
    QList<int> linhasLidas;
    for (int i = 0; i < m_caixas.size(); ++i) {
        ajustaBarra(0, 3);
        if (m_cancelar) {
            parou = true;
            break;
        }
        if (marcada(i)) {
            const vk::caixas::Caixa& c = m_caixas[i];
            status(QStringLiteral("Fechando caixa %1").arg(c.nro, 2, 10, QLatin1Char('0')));
            opcoes.hoje = QDate::currentDate();
            const vk::caixas::FechamentoDoCaixa r = vk::caixas::FechaCaixa(m_ctx, c, opcoes);
            // Only a desk closed now counts in the one posting: one left open is read again
            // at the next run and posted then, whole and once.
            if (r.estado == vk::caixas::FechamentoDoCaixa::Fechado) {
                leuAlgum = true;
                m_totalAVista = m_totalAVista + r.vendasAVista;
                if (opcoes.marcaNoLancamento) {
                    lidos.append({c.nro, r.maiorCupom});
                    linhasLidas.append(i);
                } else {
                    marca(i, false, QStringLiteral("   ( Caixa Fechado )"));
                }
            }
            for (const QString& m : r.mensagens) mensagem(m);
            parou = r.estado == vk::caixas::FechamentoDoCaixa::Interrompido;
        }
        ajustaBarra(0, 3);
        if (parou) break;
    }
    QThread::msleep(1000);
    lblCupom->clear();
    termina();
    if (m_caixaGeral && leuAlgum) {
        QString erro;
        if (vk::caixas::LancaVendasAVista(m_ctx, biblioteca, edtPlanoContas->text(), cmbContaDinheiro->currentData().toInt(), edtDataLanc->date(),
                                          m_totalAVista, lidos, &erro)) {
            for (int i : linhasLidas) marca(i, false, QStringLiteral("   ( Caixa Fechado )"));
        } else {
            Tger_uteis::mostraFalhaGravacao(erro); // the desks stay open, their sales read once
        }
    }
}

void TfrmMerFechaCaixa::Abre(const Contexto& ctx)
{
    ctx.modAplicativo().dtmConectBanco(true);
    TfrmMerFechaCaixa form(ctx);
    vk::ui::execModal(form);
}
