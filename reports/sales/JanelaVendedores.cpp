#include "JanelaVendedores.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/RetratoReceber.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <registers/common/FigurasFrente.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using vk::Decimal;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

void linhaLista(Molde& m, const Vendedor& v)
{
    m.TestaEnd(4);
    m.em(1, QString::number(v.codigo));
    m.em(10, v.nome);
    m.em(70, v.fone1);
    m.em(85, v.fone2);
    m.em(120, v.celular);
    m.imprime();
    m.em(5, v.endereco);
    m.em(50, v.bairro);
    m.em(80, v.cidade);
    m.em(105, v.uf);
    m.em(110, v.cep);
    m.imprime();
    m.em(1, v.cpf);
    m.em(30, v.rg);
    m.em(60, v.email);
    m.em(125, curto(v.comissao));
    m.imprime();
    m.regua();
}

void ficha(Molde& m, const Vendedor& v)
{
    m.TestaEnd(17);
    m.branco();
    const QString linhas[] = {
        QString::fromUtf8(" Código do vendedor:  ") + QString::number(v.codigo),
        QStringLiteral("   Nome do vendedor:  ") + v.nome,
        QString::fromUtf8("           Endereço:  ") + v.endereco,
        QStringLiteral("             Bairro:  ") + v.bairro,
        QStringLiteral("             Cidade:  ") + v.cidade + QStringLiteral(" Estado: ") + v.uf,
        QStringLiteral("                Cep:  ") + v.cep,
        QStringLiteral("          Telefones:  ") + v.fone1 + QString(8, QLatin1Char(' ')) + v.fone2,
        QStringLiteral("                CPF:  ") + v.cpf + QString(5, QLatin1Char(' ')) + QStringLiteral("Identidade:") + v.rg,
        QStringLiteral("            Celular:  ") + v.celular,
        QString::fromUtf8("           Comissão:  ") + curto(v.comissao),
        QStringLiteral("             E_Mail:  ") + v.email,
    };
    for (const QString& l : linhas) {
        m.em(1, l);
        m.imprime();
    }
    m.branco();
    m.regua();
}

bool imprimeCadastro(Molde& m, Base b, const OpcoesVendedores& o, const QDate& hoje)
{
    const bool fichas = o.modelo == ModeloVendedores::Ficha;
    QStringList titulo;
    if (!fichas) {
        m.largura = 135;
        titulo = {m.linhaTitulo({{1, QString::fromUtf8("Código"), E}, {10, QStringLiteral("Nome"), E}, {70, QStringLiteral("Fones"), E},
                                 {120, QStringLiteral("Celular"), E}}),
                  m.linhaTitulo({{5, QString::fromUtf8("Endereço"), E}, {50, QStringLiteral("Bairro"), E}, {80, QStringLiteral("Cidade"), E},
                                 {105, QStringLiteral("UF"), E}, {110, QStringLiteral("Cep"), E}}),
                  m.linhaTitulo({{1, QStringLiteral("CPF"), E}, {30, QStringLiteral("Identidade"), E}, {60, QStringLiteral("Email"), E},
                                 {125, QString::fromUtf8("Comissão"), E}}),
                  QString(135, QLatin1Char('-'))};
    }
    if (!m.abre(135, fichas ? QStringLiteral("Ficha do vendedor") : QString::fromUtf8("Relatório de vendedores"), titulo, hoje))
        return false;
    percorreVendedores(b.db, b.tr, consultaVendedores(o.filtro), [&](const Vendedor& v) {
        m.passo();
        if (fichas)
            ficha(m, v);
        else
            linhaLista(m, v);
    });
    m.fecha();
    return true;
}

bool imprimeFlex(Molde& m, Base b, Base clientes, const OpcoesVendedores& o, const QDate& hoje)
{
    const bool detalhado = o.modelo == ModeloVendedores::SaldoFlex;
    m.largura = 135;
    QStringList titulo;
    if (detalhado)
        titulo = m.blocoTitulo({{1, QStringLiteral("Venda"), E},
                                {10, QStringLiteral("Caixa"), E},
                                {20, QStringLiteral("Data"), E},
                                {35, QStringLiteral("Cliente"), E},
                                {75, QString::fromUtf8("Histórico"), E},
                                {135, QStringLiteral("Saldo Flex"), D}});
    if (!m.abre(135, detalhado ? QString::fromUtf8("Relatório de saldo flex") : QStringLiteral("Totalizador de saldo flex"), titulo, hoje))
        return false;
    const QHash<int, QString> nomes = detalhado ? nomesClientes(clientes.db, clientes.tr) : QHash<int, QString>{};
    Decimal total, anterior, periodo, naoFaturado;
    std::optional<int> atual;
    auto fechaVendedor = [&] {
        m.TestaEnd(3);
        if (detalhado) {
            m.ate(135, QString(40, QLatin1Char('-')));
            m.imprime();
        }
        m.ate(90, QStringLiteral("Saldo atual / não faturado / Total "));
        m.ate(105, valor(anterior + periodo));
        m.ate(120, valor(naoFaturado));
        m.ate(135, valor(anterior + periodo - naoFaturado));
        m.imprime();
        total += anterior + periodo - naoFaturado;
    };
    percorreSaldoFlex(b.db, b.tr, consultaSaldoFlex(o.filtro), [&](const MovimentoFlex& mv) {
        m.passo();
        if (atual != mv.vendedor) {
            if (atual)
                fechaVendedor();
            anterior = o.filtro.periodo ? saldoFlexAnterior(b.db, b.tr, mv.vendedor, o.filtro.periodo->first) : Decimal();
            periodo = Decimal();
            const QString rotulo = QStringLiteral("Vendedor: ") + QString::number(mv.vendedor) + QLatin1Char(' ') + mv.nomeVendedor;
            if (detalhado) {
                if (atual)
                    m.regua();
                m.TestaEnd(3);
                m.em(5, rotulo);
                m.ate(110, QStringLiteral("Saldo Anterior "));
                m.ate(135, valor(anterior));
                m.imprime();
                m.branco();
            } else {
                // Stays in the line buffer: the balance line is printed over it.
                m.em(5, rotulo);
            }
            naoFaturado = saldoFlexNaoFaturado(b.db, b.tr, mv.vendedor);
            atual = mv.vendedor;
        }
        periodo += mv.saldo;
        if (detalhado) {
            m.TestaEnd(1);
            m.em(1, QString::number(mv.venda));
            m.em(10, QString::number(mv.caixa));
            m.em(20, data(mv.data));
            m.em(35, mv.cliente ? nomes.value(*mv.cliente) : QString());
            m.em(75, mv.historico);
            m.ate(135, valor(mv.saldo));
            m.imprime();
        }
    });
    if (atual)
        fechaVendedor();
    m.TestaEnd(3);
    m.regua();
    m.ate(110, QStringLiteral("Saldo Total Final"));
    m.ate(135, valor(total));
    m.imprime();
    m.fecha();
    return true;
}

} // namespace

bool imprimeVendedores(Molde& m, Base principal, Base clientes, const OpcoesVendedores& o, const QDate& hoje)
{
    if (o.modelo == ModeloVendedores::SaldoFlex || o.modelo == ModeloVendedores::TotalFlex)
        return imprimeFlex(m, principal, clientes, o, hoje);
    return imprimeCadastro(m, principal, o, hoje);
}

} // namespace vk::relatorios::vendas

TMrgVendedores::TMrgVendedores(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgVendedores"), QString::fromUtf8("Relatório de vendedores"), false, parent, Vestido::Classico),
      m_aplicativo(aplicativo),
      m_receber(receber)
{
    btnSair->setIcon(vk::produto::figuraFrente(QStringLiteral("sair.gif")));
    btnImprimir->setIcon(vk::produto::figuraFrente(QStringLiteral("print.gif")));
    m_flex = ctx.config && TextoParaBooleano(ctx.config->Busca_Valor_Referencia(QStringLiteral("chkVlrFlex")));

    auto* h = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    rdNomeVen = opcao(this, "rdNomeVen", QStringLiteral("Nome do vendedor"));
    rdCodVen = opcao(this, "rdCodVen", QString::fromUtf8("Código do vendedor"));
    auto* grpOrdem = grupo(this, QStringLiteral("Ordem de listagem"), {rdNomeVen, rdCodVen});
    grpOrdem->setObjectName(QStringLiteral("grpOrdem"));
    esquerda->addWidget(grpOrdem);
    rdRelatorio = opcao(this, "rdRelatorio", QString::fromUtf8("Relatório"));
    Ficha = opcao(this, "Ficha", QStringLiteral("Ficha"));
    rdFlex = opcao(this, "rdFlex", QString::fromUtf8("Relatório de saldo flex"));
    rdTotal = opcao(this, "rdTotal", QStringLiteral("Totalizador de saldo flex"));
    auto* grpModelo = grupo(this, QString::fromUtf8("Modelo de impressão"), {rdRelatorio, Ficha, rdFlex, rdTotal});
    grpModelo->setObjectName(QStringLiteral("grpModelo"));
    esquerda->addWidget(grpModelo);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção"), this);
    auto* g = new QGridLayout(sel);
    int l = 0;
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(sel, campos), l++, 1);
    };
    edtNome = edita(sel, "edtNome", 300, 50);
    maiusculas(edtNome);
    chkNome = filtro(sel, "chkNome", QStringLiteral("Nome do vendedor"), {edtNome});
    linha(chkNome, {edtNome});
    edtCidade = edita(sel, "edtCidade", 250, 40);
    maiusculas(edtCidade);
    chkCidade = filtro(sel, "chkCidade", QStringLiteral("Cidade do vendedor"), {edtCidade});
    linha(chkCidade, {edtCidade});
    edtCodVen1 = edita(sel, "edtCodVen1", 80, 9);
    edtCodVen2 = edita(sel, "edtCodVen2", 80, 9);
    chkCodigo = filtro(sel, "chkCodigo", QString::fromUtf8("Código"), {edtCodVen1, edtCodVen2});
    linha(chkCodigo, {edtCodVen1, new QLabel(QStringLiteral("A"), sel), edtCodVen2});
    edtCom = edita(sel, "edtCom", 80, 10);
    chkCom = filtro(sel, "chkCom", QString::fromUtf8("Comissão"), {edtCom});
    linha(chkCom, {edtCom});
    edtData1 = edita(sel, "edtData1", 100, 10);
    edtData2 = edita(sel, "edtData2", 100, 10);
    lblA = new QLabel(QStringLiteral("A"), sel);
    lblA->setObjectName(QStringLiteral("lblA"));
    chkData = filtro(sel, "chkData", QStringLiteral("Periodo"), {edtData1, edtData2});
    linha(chkData, {edtData1, lblA, edtData2});
    g->setRowStretch(l, 1);
    h->addWidget(sel, 1);
    corpo->addLayout(h, 1);
    // The flex models and their period exist only for shops that record flex amounts.
    for (QWidget* w : {static_cast<QWidget*>(rdFlex), static_cast<QWidget*>(rdTotal), static_cast<QWidget*>(chkData),
                       static_cast<QWidget*>(edtData1), static_cast<QWidget*>(edtData2), static_cast<QWidget*>(lblA)})
        w->setVisible(m_flex);
    resize(820, 420);
}

void TMrgVendedores::padroes()
{
    if (!m_flex) {
        chkData->setChecked(false);
        if (rdFlex->isChecked() || rdTotal->isChecked())
            rdRelatorio->setChecked(true);
    }
}

std::optional<OpcoesVendedores> TMrgVendedores::leOpcoes()
{
    OpcoesVendedores o;
    FiltroVendedores& f = o.filtro;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesVendedores> {
        avisa(texto);
        return std::nullopt;
    };
    if (chkCodigo->isChecked()) {
        const auto c1 = inteiroDigitado(edtCodVen1->text());
        const auto c2 = inteiroDigitado(edtCodVen2->text());
        if (!c1 || !c2)
            return recusa(msgFiltro(chkCodigo->text(), "informe os dois códigos em números inteiros."));
        f.codigos = std::pair{*c1, *c2};
    }
    if (chkNome->isChecked())
        f.nome = edtNome->text().trimmed().toUpper();
    if (chkCidade->isChecked())
        f.cidade = edtCidade->text().trimmed().toUpper();
    if (chkCom->isChecked()) {
        f.comissao = valorDigitado(edtCom->text());
        if (!f.comissao)
            return recusa(msgFiltro(chkCom->text(), "informe a comissão em número (2,50)."));
    }
    if (m_flex && chkData->isChecked()) {
        const auto d1 = dataDigitada(edtData1->text());
        const auto d2 = dataDigitada(edtData2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkData->text(), "informe datas válidas no formato dd/mm/aaaa."));
        f.periodo = std::pair{*d1, *d2};
    }
    f.porCodigo = rdCodVen->isChecked();
    o.modelo = Ficha->isChecked()                 ? ModeloVendedores::Ficha
               : m_flex && rdFlex->isChecked()    ? ModeloVendedores::SaldoFlex
               : m_flex && rdTotal->isChecked()   ? ModeloVendedores::TotalFlex
                                                  : ModeloVendedores::Relatorio;
    return o;
}

void TMrgVendedores::executa(bool)
{
    const auto o = leOpcoes();
    if (!o)
        return;
    novoRetrato(m_aplicativo);
    novoRetrato(m_receber);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeVendedores(m, Base{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg}, Base{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg},
                      *o);
}
