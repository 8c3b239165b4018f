#include "RelatorioCaixa.h"

#include "pos/cashdesk/rules/CaixaRegras.h"
#include "RelatorioMovimento.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <QDate>
#include <map>

namespace vk::caixa {

namespace {

QString valor(const vk::Decimal& v)
{
    return textoRelatorio(v);
}

QString data(const QVariant& v)
{
    return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

struct Relatorio {
    TfrmRdp& r;
    const Contexto& ctx;
    int linha = 6;
    int largura = 135;

    // The whole header of the reports: the company with its address, town, CNPJ and IE.
    void cabecalho() { r.RDPCabecalho(QStringLiteral("Movimento de caixa")); linha = 6; }
    void TestaEnd(int k)
    {
        if (linha > 63 - k) {
            r.RDPRodape();
            r.NovaPagina();
            cabecalho();
        }
    }
    void barras()
    {
        for (int c : {68, 90, 112, 135})
            r.RDPAjustaLinha(c, QStringLiteral("|"), QStringLiteral("E"));
    }
    // One entry line: dot leader, bars, the text and the amounts of its columns.
    void GravaMerge1(const QString& texto, const vk::Decimal& saida, const vk::Decimal& entrada, const vk::Decimal& prazo)
    {
        const vk::Decimal zero;
        const int pontos = prazo > zero ? 122 : entrada > zero ? 100 : saida > zero ? 75 : 0;
        if (pontos > 0)
            r.RDPAjustaLinha(10, QString(pontos, QLatin1Char('.')), QStringLiteral("E"));
        barras();
        r.RDPAjustaLinha(10, texto, QStringLiteral("E"));
        if (saida > zero) r.RDPAjustaLinha(85, valor(saida), QStringLiteral("D"));
        if (entrada > zero) r.RDPAjustaLinha(110, valor(entrada), QStringLiteral("D"));
        if (prazo > zero) r.RDPAjustaLinha(132, valor(prazo), QStringLiteral("D"));
        r.RDPPrintAjuste(linha++);
    }
    void linhaDeBarras(const QString& titulo = {})
    {
        barras();
        if (!titulo.isEmpty()) r.RDPAjustaLinha(3, titulo, QStringLiteral("E"));
        r.RDPPrintAjuste(linha++);
    }
    void regua() { r.RDPLinha(linha++, 1, false, QStringLiteral("E"), QString(largura, QLatin1Char('-'))); }
};

enum Coluna { Saida, Entrada, Prazo };
Coluna colunaDoTipo(int tipo)
{
    switch (tipo) {
    case 21: case 5: case 8: case 14: case 15: case 16: case 17: case 19: case 26: case 2: case 23: return Saida;
    case 4: case 6: case 9: return Prazo;
    default: return Entrada;
    }
}

} // namespace

void ImprimirCaixa(TfrmRdp& rdp, const Contexto& ctx, int nroCaixa, bool itensDaVenda,
                   const std::optional<DepartamentoRelatorio>& departamento)
{
    TdtmAplicativo& api = ctx.modAplicativo();
    const QVariantMap c = api.primeiraLinha(QStringLiteral("MOVCAIXA"), QStringLiteral("NRO_CAI = :n"), {{QStringLiteral("n"), nroCaixa}});
    if (c.isEmpty())
        return;
    const auto tot = [&](const char* col) { return vk::decimalOf(c.value(QLatin1String(col))).value_or(vk::Decimal()); };
    QString nomeOutros;
    if (ctx.funcoesEmUso())
        ctx.funcoesEmUso()->Nome_forma_Cx_outros(nomeOutros);
    else
        nomeOutros = QStringLiteral("Outros");
    const bool cartoes = ligado(ctx, "chkCartaocredito");
    const bool trocoAmigo = ligado(ctx, "chkTrocoAmigo");
    const QDate abertura = c.value(QStringLiteral("DATA_AB")).toDate();

    rdp.RDPAbrir(true, 6, 135, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    Relatorio rel{rdp, ctx};
    rel.cabecalho();
    rdp.RDPLinha(rel.linha++, 1, false, QStringLiteral("E"),
                 QStringLiteral("    Caixa do dia:  ") + data(c.value(QStringLiteral("DATA_CAI"))) + QString(60, QLatin1Char(' '))
                     + QStringLiteral("Caixa aberto em:  ") + data(c.value(QStringLiteral("DATA_AB"))) + QString::fromUtf8(" às ")
                     + c.value(QStringLiteral("HORA_AB")).toString());
    QString fechado = QStringLiteral("           Caixa:  ") + c.value(QStringLiteral("OPERADOR")).toString() + QString(63, QLatin1Char(' '))
                      + QStringLiteral("Caixa fechado em:");
    if (c.value(QStringLiteral("TIPO_CAIXA")).toString() == QLatin1String("F"))
        fechado += QStringLiteral("  ") + data(c.value(QStringLiteral("DATA_FE"))) + QString::fromUtf8(" às ") + c.value(QStringLiteral("HORA_FE")).toString();
    rdp.RDPLinha(rel.linha++, 1, false, QStringLiteral("E"), fechado);
    ++rel.linha;
    rdp.RDPLinha(rel.linha, 5, false, QStringLiteral("E"), QString::fromUtf8("Histórico de lançamentos"));
    rdp.RDPLinha(rel.linha++, 68, false, QStringLiteral("E"), QStringLiteral("Valor das saídas        Valor das entradas        Vendas a prazo"));
    rel.regua();
    rdp.RDPLinha(rel.linha, 60, false, QStringLiteral("E"), QStringLiteral("Saldo de caixa"));
    rdp.RDPLinha(rel.linha++, 85, false, QStringLiteral("D"), valor(tot("VLR_ABE")));

    std::map<int, int> contagem; // rows printed per kind
    const auto entrada = [&](const QVariantMap& h, Coluna col) {
        const vk::Decimal v = vk::decimalOf(h.value(QStringLiteral("VLR_LAN"))).value_or(vk::Decimal());
        rel.TestaEnd(1);
        rel.GravaMerge1(h.value(QStringLiteral("HIS_CAI")).toString(), col == Saida ? v : vk::Decimal(), col == Entrada ? v : vk::Decimal(),
                        col == Prazo ? v : vk::Decimal());
        ++contagem[h.value(QStringLiteral("TIP_LAN")).toInt()];
    };
    const auto secao = [&](const QString& tipos) {
        return api.linhas(QStringLiteral("HISTORICOCAIXA"), QStringLiteral("NRO_CAI = :n AND TIP_LAN IN (") + tipos + QLatin1Char(')'),
                          {{QStringLiteral("n"), nroCaixa}}, QStringLiteral("TIP_LAN"));
    };
    const auto itens = [&](const QVariantMap& h) {
        const int tipo = h.value(QStringLiteral("TIP_LAN")).toInt();
        const int cupom = cupomDoLancamento(h.value(QStringLiteral("HIS_CAI")).toString(),
                                            prefixosDeVenda(api, tipo, h.value(QStringLiteral("COD_CARTAO")).toInt(), nomeOutros));
        if (cupom <= 0)
            return;
        vk::db::Query q(api.mainDb, &api.mainTx);
        q.setSql(QStringLiteral("SELECT i.DATA_CUPOM, i.VLR_UNI, i.SUB_TOT, i.QTD_VEN, m.APE_CUP FROM ITENSCUPOM i\n"
                                "LEFT JOIN MERCADORIAS m ON m.COD_RED = i.COD_MER\n"
                                "WHERE i.NRO_CUPOM = :c AND i.DATA_CUPOM >= :ab ORDER BY i.NRO_ITEM"));
        q.setParams({{QStringLiteral("c"), cupom}, {QStringLiteral("ab"), abertura}});
        for (q.Open(); !q.Eof(); q.Next()) {
            rel.TestaEnd(1);
            rdp.RDPAjustaLinha(25, q.FieldByName(QStringLiteral("APE_CUP")).AsString(), QStringLiteral("E"));
            rdp.RDPAjustaLinha(70, textoQuantidade(q.FieldByName(QStringLiteral("QTD_VEN")).AsDecimal()),
                               QStringLiteral("D"));
            rdp.RDPAjustaLinha(72, QStringLiteral("X"), QStringLiteral("E"));
            rdp.RDPAjustaLinha(85, valor(q.FieldByName(QStringLiteral("VLR_UNI")).AsDecimal()), QStringLiteral("D"));
            rdp.RDPAjustaLinha(87, QStringLiteral("="), QStringLiteral("E"));
            rdp.RDPAjustaLinha(100, valor(q.FieldByName(QStringLiteral("SUB_TOT")).AsDecimal()), QStringLiteral("D"));
            rdp.RDPPrintAjuste(rel.linha++);
        }
    };
    const auto imprimeSecao = [&](const QString& tipos, const QString& titulo, bool comItens, bool estornos) {
        bool primeira = true;
        for (const QVariantMap& h : secao(tipos)) {
            const int tipo = h.value(QStringLiteral("TIP_LAN")).toInt();
            const QString inicio = h.value(QStringLiteral("HIS_CAI")).toString().left(11);
            if (estornos && tipo == 9
                && (inicio.contains(QStringLiteral("Est.Tit.")) || inicio.contains(QStringLiteral("Excl.Parc."))
                    || inicio.contains(QStringLiteral("Desc. Parc."))))
                continue; // printed under their sub-titles below
            if (primeira) {
                rel.TestaEnd(3);
                rel.linhaDeBarras();
                rel.linhaDeBarras(titulo);
                primeira = false;
            }
            entrada(h, colunaDoTipo(tipo));
            if (comItens && itensDaVenda)
                itens(h);
        }
    };
    imprimeSecao(QStringLiteral("7, 21"), QString::fromUtf8("Lançamentos de crediário / pagamentos"), false, false);
    imprimeSecao(QStringLiteral("3, 4, 10, 11, 12, 13, 18, 25"), QString::fromUtf8("Lançamentos de vendas"), true, false);
    imprimeSecao(QStringLiteral("5, 9, 8, 6, 14, 15, 16, 17, 19, 22, 26, 24"), QString::fromUtf8("Lançamentos de estorno"), false, true);
    for (const auto& [marca, titulo] : {std::pair{"Est.Tit.", QString::fromUtf8("Estorno de títulos")},
                                        std::pair{"Excl.Parc.", QString::fromUtf8("Exclusão de parcelas")},
                                        std::pair{"Desc. Parc.", QString::fromUtf8("Desconto de parcelas")}}) {
        bool primeira = true;
        for (const QVariantMap& h : secao(QStringLiteral("9"))) {
            if (!h.value(QStringLiteral("HIS_CAI")).toString().left(11).contains(QLatin1String(marca)))
                continue;
            if (primeira) {
                rel.TestaEnd(2);
                rdp.RDPLinha(rel.linha++, 5, false, QStringLiteral("E"), titulo);
                primeira = false;
            }
            entrada(h, Prazo);
        }
    }
    imprimeSecao(QStringLiteral("1, 2, 23"), QString::fromUtf8("Outros lançamentos"), false, false);

    rel.TestaEnd(2);
    ++rel.linha;
    rdp.RDPLinha(rel.linha, 60, false, QStringLiteral("E"), QStringLiteral("Saldo de caixa"));
    rdp.RDPLinha(rel.linha++, 85, false, QStringLiteral("D"), valor(tot("VLR_FEC")));
    rel.regua();

    if (cartoes) {
        rdp.RDPLinha(rel.linha++, 1, false, QStringLiteral("E"), QString::fromUtf8("Cartões de crédito e débito"));
        for (const QVariantMap& cartao : api.linhas(QStringLiteral("CARTAO_CREDITO"), QStringLiteral("COD_CAR > 0"), {}, QStringLiteral("COD_CAR"))) {
            const TotalCartao t = totalCartao(api, nroCaixa, cartao.value(QStringLiteral("COD_CAR")).toInt());
            if (t.total <= vk::Decimal())
                continue;
            rel.TestaEnd(1);
            rdp.RDPAjustaLinha(75, cartao.value(QStringLiteral("NOM_CAR")).toString().toLower(), QStringLiteral("E"));
            rdp.RDPAjustaLinha(112, valor(t.total) + QStringLiteral(" | "), QStringLiteral("D"));
            rdp.RDPPrintAjuste(rel.linha++);
        }
        ++rel.linha;
        rel.regua();
    }

    rel.TestaEnd(departamento ? 10 : 9);
    const auto conta = [&](std::initializer_list<int> tipos) {
        int n = 0;
        for (int t : tipos) n += contagem[t];
        return n;
    };
    const auto bloco = [&](const vk::Decimal& v, int n) { return valor(v) + QStringLiteral(" - ") + QString::number(n); };
    const int vendasEstornadas = conta({5, 14, 15, 16, 17, 19, 26, 6, 9});
    struct LinhaResumo {
        QString esq;
        QString esqValor;
        QString meio;
        int colMeio;
        QString meioValor;
        QString dir;
        QString dirValor;
    };
    const LinhaResumo resumo[] = {
        {QStringLiteral("         Abertura"), valor(tot("VLR_ABE")), QStringLiteral("Total de vendas no dia"), 47, {},
         QStringLiteral("Recebimentos / Pagamentos / Estornos"), {}},
        {QStringLiteral("Total de entradas"), bloco(tot("VLR_ENT"), conta({1})), QStringLiteral("A vista"), 40, bloco(tot("VEN_VIS"), conta({3})),
         QString::fromUtf8("Recebimento de crediário"), bloco(tot("VLR_CRE"), conta({7}))},
        {QString::fromUtf8(" Total das saídas"), bloco(tot("VLR_SAI"), conta({2})), QStringLiteral("A prazo"), 40, bloco(tot("VEN_PRA"), conta({4})),
         QStringLiteral("Pagamentos efetuados"), bloco(tot("VLR_PAG"), conta({21}))},
        {{}, {}, QStringLiteral(" Cheque"), 40, bloco(tot("VLR_CHE"), conta({10})), QString::fromUtf8("Estorno de crediário"),
         bloco(tot("EST_CRE"), conta({8}))},
        {{}, {}, QString::fromUtf8("Cheque_Pré"), 37, bloco(tot("VLR_CHE_P"), conta({11})), QStringLiteral("Estorno de pagamentos"),
         bloco(tot("EST_PAG"), conta({22}))},
        {{}, {}, QStringLiteral("Ticket"), 40, bloco(tot("VEN_TIC"), conta({12})), QStringLiteral("Estorno de vendas"),
         bloco(tot("EST_VEN"), vendasEstornadas)},
        {{}, {}, QString::fromUtf8("Cartão de crédito"), 29, bloco(tot("VLR_CARTAO"), conta({18})), QString::fromUtf8("Baixa de créditos"),
         bloco(tot("BAIXA_CREDITO"), conta({23}))},
        {{}, {}, QString::fromUtf8("Cartão de Débito"), 29, bloco(tot("VLR_CARTAO_DEB"), conta({25})),
         trocoAmigo ? (ctx.config ? ctx.config->Busca_Valor_Referencia(QStringLiteral("edtTituloTroco")).trimmed() : QString()) : QString(),
         trocoAmigo ? valor(tot("VLR_TROCO_AMIGO")) + QStringLiteral("    ") : QString()},
        {{}, {}, nomeOutros, -45, bloco(tot("VEN_OUT"), conta({13})), {}, {}},
    };
    const vk::Decimal doDepartamento =
        departamento ? vendaDoDepartamento(api, nroCaixa, departamento->codigo, nomeOutros) : vk::Decimal();
    int numeroResumo = 0;
    for (const LinhaResumo& l : resumo) {
        ++numeroResumo;
        if (departamento && numeroResumo == 8) {
            // The chosen department's line comes after the seventh.
            rdp.RDPAjustaLinha(120, departamento->nome.trimmed(), QStringLiteral("D"));
            rdp.RDPAjustaLinha(132, valor(doDepartamento), QStringLiteral("D"));
            rdp.RDPPrintAjuste(rel.linha++);
        }
        if (!l.esq.isEmpty()) rdp.RDPAjustaLinha(1, l.esq, QStringLiteral("E"));
        if (!l.esqValor.isEmpty()) rdp.RDPAjustaLinha(34, l.esqValor, QStringLiteral("D"));
        if (l.colMeio > 0) rdp.RDPAjustaLinha(l.colMeio, l.meio, QStringLiteral("E"));
        else rdp.RDPAjustaLinha(-l.colMeio, l.meio, QStringLiteral("D"));
        if (!l.meioValor.isEmpty()) rdp.RDPAjustaLinha(67, l.meioValor, QStringLiteral("D"));
        if (!l.dir.isEmpty()) rdp.RDPAjustaLinha(l.dirValor.isEmpty() ? 120 : 100, l.dir, QStringLiteral("D"));
        if (!l.dirValor.isEmpty()) rdp.RDPAjustaLinha(120, l.dirValor, QStringLiteral("D"));
        if (departamento && numeroResumo == 9) {
            rdp.RDPAjustaLinha(120, QStringLiteral("Outros deptos."), QStringLiteral("D"));
            rdp.RDPAjustaLinha(132, valor(tot("SOMA_VEN") - doDepartamento), QStringLiteral("D"));
        }
        rdp.RDPPrintAjuste(rel.linha++);
    }
    rdp.RDPLinha(rel.linha++, 2, false, QStringLiteral("E"), QString(70, QLatin1Char('-')));
    rdp.RDPAjustaLinha(1, QStringLiteral("Saldo do caixa"), QStringLiteral("E"));
    rdp.RDPAjustaLinha(34, valor(tot("VLR_FEC")), QStringLiteral("D"));
    rdp.RDPAjustaLinha(40, QStringLiteral("Total"), QStringLiteral("E"));
    rdp.RDPAjustaLinha(67, valor(tot("SOMA_VEN")), QStringLiteral("D"));
    rdp.RDPPrintAjuste(rel.linha++);

    ++rel.linha;
    rel.TestaEnd(3);
    rdp.RDPLinha(rel.linha++, 3, false, QStringLiteral("E"), QStringLiteral("Formas de pagamento"));
    vk::db::Query f(api.mainDb, &api.mainTx);
    f.setSql(QStringLiteral("SELECT h.COD_FOR, f.FOR_NOM, SUM(h.VLR_ENT) ENTRADAS, SUM(h.VLR_SAI) SAIDAS, SUM(h.VLR_NEUTRO) NEUTRO\n"
                            "FROM HISTORICOCAIXA h LEFT JOIN FORMAPAGAMENTO f ON f.FOR_COD = h.COD_FOR\n"
                            "WHERE h.NRO_CAI = :n GROUP BY h.COD_FOR, f.FOR_NOM"));
    f.setParam(QStringLiteral("n"), nroCaixa);
    for (f.Open(); !f.Eof(); f.Next()) {
        rel.TestaEnd(2);
        rel.GravaMerge1(f.FieldByName(QStringLiteral("COD_FOR")).AsString() + QStringLiteral(" - ") + f.FieldByName(QStringLiteral("FOR_NOM")).AsString(),
                        f.FieldByName(QStringLiteral("SAIDAS")).AsDecimal(), f.FieldByName(QStringLiteral("ENTRADAS")).AsDecimal(),
                        f.FieldByName(QStringLiteral("NEUTRO")).AsDecimal());
    }
    rel.regua();
    rdp.RDPRodape();
    rdp.RDPFechar();
}

} // namespace vk::caixa
