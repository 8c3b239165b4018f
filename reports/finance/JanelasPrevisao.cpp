#include "JanelasPrevisao.h"

#include "PrevisaoReceber.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <platform/db/Query.h>

#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::receber;

TmrgPrevisaoRecebimentos2::TmrgPrevisaoRecebimentos2(const Contexto& ctx, TfrmRdp& rdp, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgPrevisaoRecebimentos2"), QString::fromUtf8("Previsão de recebimento por períodos"), false, parent,
                      Vestido::Classico),
      m_receber(receber)
{
    btnSair->setObjectName(QStringLiteral("BtnSair"));
    btnImprimir->setObjectName(QStringLiteral("SpeedButton1"));
    btnSair->setToolTip(QString());
    btnImprimir->setToolTip(QString());
    rdData = opcao(this, "rdData", QStringLiteral("Data"));
    rdRel = opcao(this, "rdRel", QString::fromUtf8("Relatório"));
    rdTotal = opcao(this, "rdTotal", QStringLiteral("Totalizador"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(grupo(this, QStringLiteral("Ordem"), {rdData}));
    topo->addWidget(grupo(this, QStringLiteral("Modelo"), {rdRel, rdTotal}));
    auto* apuracao = new QGroupBox(this);
    auto* ga = new QGridLayout(apuracao);
    EdtDataIn = edita(apuracao, "EdtDataIn", 100, 10);
    EdtDataIn->setEnabled(true);
    edtMemo1 = new QPlainTextEdit(apuracao);
    edtMemo1->setObjectName(QStringLiteral("edtMemo1"));
    edtMemo1->setFixedSize(160, 110);
    edtMemo1->setTabChangesFocus(true);
    ga->addWidget(new QLabel(QString::fromUtf8("Data Inicial de Apuração"), apuracao), 0, 0);
    ga->addWidget(EdtDataIn, 1, 0, Qt::AlignTop);
    ga->addWidget(new QLabel(QString::fromUtf8("Periodos de Apuração"), apuracao), 0, 1);
    ga->addWidget(edtMemo1, 1, 1);
    topo->addWidget(apuracao);
    topo->addStretch();
    corpo->addLayout(topo);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção"), this);
    auto* g = new QGridLayout(sel);
    int l = 0;
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* c : campos)
            h->addWidget(c);
        h->addStretch();
        g->addLayout(h, l++, 1);
    };
    rdAtivo = opcao(sel, "rdAtivo", QStringLiteral("Ativo"));
    rdInativo = opcao(sel, "rdInativo", QStringLiteral("Inativo"));
    rdAtivoInativo = grupoEmLinha(sel, {rdAtivo, rdInativo});
    rdAtivoInativo->setObjectName(QStringLiteral("rdAtivoInativo"));
    chkAtivoInativo = filtro(sel, "chkAtivoInativo", QStringLiteral("Cliente Ativo / Inativo"), {rdAtivoInativo}, false);
    chkAtivoInativo->setChecked(true);
    linha(chkAtivoInativo, {rdAtivoInativo});
    EdtNome = edita(sel, "EdtNome", 300, 60);
    maiusculas(EdtNome);
    ChkNome = filtro(sel, "ChkNome", QStringLiteral("Nome do cliente"), {EdtNome});
    btnCliente = botaoBusca(sel, "btnCliente", QStringLiteral("Localizar cliente"), QStringLiteral("Cliente"), [this](int codigo) {
        m_receber.dtmConectBanco(true);
        vk::db::Query q(m_receber.dtbReceber, QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :c AND ATIVO = 'A'"),
                        {{QStringLiteral("c"), codigo}});
        q.Open();
        if (!q.Eof())
            EdtNome->setText(q.value(0).toString().trimmed());
    });
    linha(ChkNome, {EdtNome, btnCliente});
    EdtNumeroTit = edita(sel, "EdtNumeroTit", 150, 20);
    maiusculas(EdtNumeroTit);
    ChkNumeroTit = filtro(sel, "ChkNumeroTit", QString::fromUtf8("Número do título"), {EdtNumeroTit});
    linha(ChkNumeroTit, {EdtNumeroTit});
    edtValor = edita(sel, "edtValor", 110, 18);
    ChkValor = filtro(sel, "ChkValor", QStringLiteral("Parcelas acima de"), {edtValor});
    linha(ChkValor, {edtValor});
    edtValorIgual = edita(sel, "edtValorIgual", 110, 18);
    chkValorIgual = filtro(sel, "chkValorIgual", QStringLiteral("Parcelas c/ valor = a..."), {edtValorIgual});
    linha(chkValorIgual, {edtValorIgual});
    edtCod = edita(sel, "edtCod", 70, 10);
    edtCod->setText(QStringLiteral("0"));
    chkCod = filtro(sel, "chkCod", QString::fromUtf8("Código da empresa"), {edtCod});
    linha(chkCod, {edtCod});
    chkOp1 = opcao(sel, "chkOp1", QString::fromUtf8("Caixa do 1º operador"));
    chkOp2 = opcao(sel, "chkOp2", QString::fromUtf8("Caixa do 2º operador"));
    QGroupBox* operadores = grupoEmLinha(sel, {chkOp1, chkOp2});
    chkCaixa = filtro(sel, "chkCaixa", QStringLiteral("Operador de caixa"), {operadores}, false);
    linha(chkCaixa, {operadores});
    chkFone = new QCheckBox(QStringLiteral("Mostar fone do cleinte"), sel);
    chkFone->setObjectName(QStringLiteral("chkFone"));
    linha(chkFone, {});
    corpo->addWidget(sel);
    corpo->addStretch();
    resize(760, 600);
}

void TmrgPrevisaoRecebimentos2::padroes()
{
    EdtDataIn->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    edtMemo1->setFocus();
}

void TmrgPrevisaoRecebimentos2::executa(bool)
{
    OpcoesPrevisaoPeriodos o;
    const auto inicio = dataDigitada(EdtDataIn->text());
    if (!inicio)
        return avisa(QString::fromUtf8("Data Inicial de Apuração: informe uma data válida no formato dd/mm/aaaa."));
    o.inicio = *inicio;
    // The memo's lines as it shows them: a last line break opens no line.
    QString memo = edtMemo1->toPlainText();
    if (memo.endsWith(QLatin1Char('\n')))
        memo.chop(1);
    if (!memo.isEmpty())
        o.linhas = memo.split(QLatin1Char('\n'));
    if (const int i = periodosDeApuracao(o.inicio, o.linhas).recusada; i >= 0)
        return avisa(QString::fromUtf8("Periodos de Apuração: a linha %1 (\"%2\") não é um número de dias; informe um número por linha.")
                         .arg(i + 1)
                         .arg(o.linhas.at(i)));
    FiltroPrevisao& f = o.filtro;
    if (chkAtivoInativo->isChecked())
        f.clientes.ativo = rdInativo->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    if (ChkNome->isChecked())
        f.clientes.nome = EdtNome->text().trimmed();
    if (ChkNumeroTit->isChecked())
        f.numeroTitulo = EdtNumeroTit->text().trimmed();
    for (const auto& [caixa, campo, destino] : {std::tuple{ChkValor, edtValor, &f.acimaDe}, std::tuple{chkValorIgual, edtValorIgual, &f.igualA}}) {
        if (!caixa->isChecked())
            continue;
        const auto v = valorDigitado(campo->text());
        if (!v)
            return avisa(caixa->text() + QString::fromUtf8(": informe um valor em números (ex.: 1.234,50)."));
        *destino = *v;
    }
    if (chkCod->isChecked()) {
        const auto c = inteiroDigitado(edtCod->text());
        if (!c)
            return avisa(chkCod->text() + QString::fromUtf8(": informe um número inteiro."));
        f.titulos.empresa = *c;
    }
    if (chkCaixa->isChecked())
        f.titulos.segundoOperador = chkOp2->isChecked();
    o.totalizador = rdTotal->isChecked();
    o.fone = chkFone->isChecked();
    // Each run reads the report connection's state of now.
    if (!m_receber.dtbReceberMrg.connected())
        m_receber.dtmConectBancoMrg(true);
    m_receber.ibtReceberMrg.rollback();
    m_receber.ibtReceberMrg.start();
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimePrevisaoPeriodos(m, Leitura{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg}, o);
}
