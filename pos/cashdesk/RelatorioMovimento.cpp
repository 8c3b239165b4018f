#include "RelatorioMovimento.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <array>

namespace vk::caixa {

namespace {

// The 18 money columns of a desk, in the order the totals print them.
constexpr std::array<const char*, 18> kColunas = {"VLR_ABE", "VLR_ENT", "VLR_SAI", "VLR_FEC", "SOMA_VEN", "VLR_PAG", "VLR_CRE",
                                                  "VLR_CHE", "VLR_CHE_P", "VEN_TIC", "VEN_VIS", "VEN_PRA", "VEN_OUT", "VLR_CARTAO",
                                                  "VLR_CARTAO_DEB", "EST_VEN", "EST_PAG", "EST_CRE"};
using Somas = std::array<vk::Decimal, 18>;

int indice(const char* coluna)
{
    for (size_t i = 0; i < kColunas.size(); ++i)
        if (qstrcmp(kColunas[i], coluna) == 0) return int(i);
    return -1;
}

QString valor(const vk::Decimal& v)
{
    return textoRelatorio(v);
}

enum ColunaLanc { Entradas, Saidas, VendaPrazo, Nenhuma };
ColunaLanc colunaDe(int tipo)
{
    switch (tipo) {
    case 1: case 3: case 7: case 10: case 11: case 12: case 13: case 18: case 22: case 24: case 25: case 101: return Entradas;
    case 2: case 5: case 8: case 14: case 15: case 16: case 17: case 19: case 21: case 23: case 26: case 102: return Saidas;
    case 4: case 6: case 9: return VendaPrazo;
    default: return Nenhuma;
    }
}

struct Impressao {
    TfrmRdp& r;
    TdtmAplicativo& api;
    const FiltroMovimento& f;
    QString nomeOutros;
    int linha = 6;
    int largura = 160;
    vk::Decimal totalPeriodo;
    std::function<void(int, int)> progresso;
    int feitos = 0, total = 0;
    void avanca()
    {
        if (progresso) progresso(++feitos, total);
    }

    bool modeloDeCaixas() const { return f.modelo == ModeloMovimento::Relatorio || f.modelo == ModeloMovimento::PorMedia || f.modelo == ModeloMovimento::PorCaixa; }
    void E(int col, const QString& t) { r.RDPAjustaLinha(col, t, QStringLiteral("E")); }
    void D(int col, const QString& t) { r.RDPAjustaLinha(col, t, QStringLiteral("D")); }
    void imprime() { r.RDPPrintAjuste(linha++); }
    void regua() { r.RDPLinha(linha++, 1, false, QStringLiteral("E"), QString(largura, QLatin1Char('-'))); }

    void SayTitulo()
    {
        r.RDPCabecalho(QString::fromUtf8("Relatório de movimento de caixa"));
        linha = 6;
        if (modeloDeCaixas()) {
            E(1, QStringLiteral("Data"));
            E(14, QStringLiteral("Operador"));
            const std::pair<int, const char*> t1[] = {{45, "Abertura"}, {60, "Entradas"}, {75, "Saídas"}, {90, "Saldo"},
                                                      {105, "Vendas"}, {120, "Pagamentos"}, {135, "Rec.crediário"}};
            for (const auto& [c, t] : t1) D(c, QString::fromUtf8(t));
            imprime();
            const std::pair<int, const char*> t2[] = {{12, "Cheque"}, {24, "Cheque_pré"}, {36, "Tichet"}, {48, "A vista"}, {60, "A prazo"},
                                                      {84, "Cartão"}, {99, "Debito"}, {120, "Est.vendas"}, {135, "Est.pagamentos"},
                                                      {150, "Est.crediário"}};
            for (const auto& [c, t] : t2) D(c, QString::fromUtf8(t));
            D(72, nomeOutros);
            imprime();
        } else {
            E(1, QStringLiteral("Data"));
            E(15, QString::fromUtf8("Histórico"));
            D(80, QStringLiteral("Entradas"));
            D(100, QString::fromUtf8("Saídas"));
            D(130, QStringLiteral("Venda prazo"));
            imprime();
        }
        regua();
    }
    void TestaEnd(int k)
    {
        if (linha > 66 - 3 - k) {
            r.RDPRodape();
            r.NovaPagina();
            SayTitulo();
        }
    }
    // The two data lines of a desk; `colunas135` prints them at the per-desk model's places.
    void PRintDados(vk::db::Query& q, bool colunas135)
    {
        const auto v = [&](const char* c) { return valor(q.FieldByName(QLatin1String(c)).AsDecimal()); };
        if (!colunas135) {
            E(1, q.FieldByName(QStringLiteral("DATA_CAI")).AsDate().toString(QStringLiteral("dd/MM/yyyy")));
            E(14, q.FieldByName(QStringLiteral("OPERADOR")).AsString());
        }
        const std::pair<int, const char*> l1[] = {{45, "VLR_ABE"}, {60, "VLR_ENT"}, {75, "VLR_SAI"}, {90, "VLR_FEC"},
                                                  {105, "SOMA_VEN"}, {120, "VLR_PAG"}, {135, "VLR_CRE"}};
        for (const auto& [c, col] : l1) D(c, v(col));
        imprime();
        if (colunas135) {
            const std::pair<int, const char*> l2[] = {{12, "VLR_CHE"}, {24, "VLR_CHE_P"}, {36, "VEN_TIC"}, {48, "VEN_VIS"}, {60, "VEN_PRA"},
                                                      {72, "VEN_OUT"}, {84, "VLR_CARTAO"}, {105, "EST_VEN"}, {120, "EST_PAG"}, {135, "EST_CRE"}};
            for (const auto& [c, col] : l2) D(c, v(col));
        } else {
            const std::pair<int, const char*> l2[] = {{12, "VLR_CHE"}, {24, "VLR_CHE_P"}, {36, "VEN_TIC"}, {48, "VEN_VIS"}, {60, "VEN_PRA"},
                                                      {72, "VEN_OUT"}, {84, "VLR_CARTAO"}, {99, "VLR_CARTAO_DEB"}, {120, "EST_VEN"},
                                                      {135, "EST_PAG"}, {150, "EST_CRE"}};
            for (const auto& [c, col] : l2) D(c, v(col));
        }
        imprime();
    }
    // The six lines of label-value pairs of a set of sums (`saldo` is line 6's label).
    void PrintTotal(const Somas& s, const QString& saldo)
    {
        const auto v = [&](const char* c) { return valor(s[indice(c)]); };
        const auto par = [&](int c1, const QString& t, int c2, const QString& val) {
            E(c1, t);
            D(c2, val);
        };
        par(1, QStringLiteral(" Abertura:  "), 30, v("VLR_ABE"));
        par(35, QStringLiteral("     Cheque:  "), 65, v("VLR_CHE"));
        par(70, QStringLiteral(" Vend vista:  "), 100, v("VEN_VIS"));
        par(105, QString::fromUtf8("    Crediário:  "), 135, v("VLR_CRE"));
        imprime();
        par(1, QStringLiteral("  Entrada:  "), 30, v("VLR_ENT"));
        par(35, QString::fromUtf8(" Cheque_pré:  "), 65, v("VLR_CHE_P"));
        par(70, QStringLiteral(" Venda prazo:  "), 100, v("VEN_PRA"));
        par(105, QStringLiteral("   Pagamentos:  "), 135, v("VLR_PAG"));
        imprime();
        par(1, QStringLiteral("    Saida:  "), 30, v("VLR_SAI"));
        par(35, QStringLiteral("     Tichet:  "), 65, v("VEN_TIC"));
        D(82, nomeOutros + QLatin1Char(':'));
        D(100, v("VEN_OUT"));
        par(105, QStringLiteral(" Estorno cred:  "), 135, v("EST_CRE"));
        imprime();
        par(33, QStringLiteral("Cartao Debito:  "), 65, v("VLR_CARTAO_DEB"));
        par(68, QString::fromUtf8("Cartão crédito: "), 100, v("VLR_CARTAO"));
        par(105, QStringLiteral("Estorno pagto:  "), 135, v("EST_PAG"));
        imprime();
        E(1, QString(32, QLatin1Char('-')));
        E(70, QString(32, QLatin1Char('-')));
        par(105, QStringLiteral("Estorno venda:  "), 135, v("EST_VEN"));
        imprime();
        par(1, saldo, 30, v("VLR_FEC"));
        par(70, QStringLiteral("   Total vendas:  "), 100, v("SOMA_VEN"));
        imprime();
    }
    std::unique_ptr<vk::db::Query> caixas()
    {
        auto q = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
        QString sql = QStringLiteral("SELECT * FROM MOVCAIXA WHERE NRO_CAI > 0");
        if (f.porOperador)
            // The typed text is the start of the operator's name: bound, its wildcards escaped.
            sql += QStringLiteral(" AND OPERADOR LIKE CAST(:op AS VARCHAR(200)) ESCAPE '\\'");
        if (f.porData)
            sql += QStringLiteral(" AND DATA_CAI >= :d1 AND DATA_CAI <= :d2");
        q->setSql(sql + QStringLiteral(" ORDER BY DATA_CAI, NRO_CAI"));
        if (f.porOperador) q->setParam(QStringLiteral("op"), padraoInicio(f.operador.trimmed().toUpper()));
        if (f.porData) q->setParams({{QStringLiteral("d1"), f.inicio}, {QStringLiteral("d2"), f.fim}});
        q->Open();
        if (total == 0) {
            total = q->RecordCount();
            q->First();
        }
        return q;
    }
    Somas somasDe(vk::db::Query& q)
    {
        Somas s;
        for (size_t i = 0; i < kColunas.size(); ++i) s[i] = q.FieldByName(QLatin1String(kColunas[i])).AsDecimal();
        return s;
    }

    void ModeloRDPrint1()
    {
        Somas soma{};
        QDate primeiro;
        for (auto q = caixas(); !q->Eof(); q->Next()) {
            if (!primeiro.isValid()) primeiro = q->FieldByName(QStringLiteral("DATA_CAI")).AsDate();
            avanca();
            TestaEnd(3);
            PRintDados(*q, false);
            regua();
            const Somas s = somasDe(*q);
            for (size_t i = 0; i < s.size(); ++i) soma[i] += s[i];
        }
        TestaEnd(6);
        PrintTotal(soma, QStringLiteral("   Saldo:  "));
        if (f.modelo == ModeloMovimento::PorMedia) {
            TestaEnd(18);
            regua();
            E(1, QString::fromUtf8("Média por 15 dias:  "));
            imprime();
            ++linha;
            Somas media{};
            for (size_t i = 0; i < soma.size(); ++i)
                media[i] = soma[i].isZero() ? vk::Decimal() : soma[i].divide(vk::Decimal(15), 2);
            PrintTotal(media, QStringLiteral("   saldo:  "));
            // The month before the first listed desk's month (January: December of the year before).
            const QDate base = primeiro.isValid() ? primeiro : QDate::currentDate();
            const QDate mes = QDate(base.year(), base.month(), 1).addMonths(-1);
            regua();
            E(1, QString::fromUtf8("Média mês anterior:  ") + NomeDoMes(mes.month()) + QStringLiteral(" de ") + QString::number(mes.year()));
            imprime();
            ++linha;
            vk::db::Query m(api.mainDb, &api.mainTx);
            QStringList somas;
            for (const char* c : kColunas) somas << QStringLiteral("SUM(%1)").arg(QLatin1String(c));
            m.setSql(QStringLiteral("SELECT ") + somas.join(QStringLiteral(", "))
                     + QStringLiteral(" FROM MOVCAIXA WHERE NRO_CAI > 0 AND DATA_CAI >= :d1 AND DATA_CAI <= :d2"));
            m.setParams({{QStringLiteral("d1"), mes}, {QStringLiteral("d2"), mes.addMonths(1).addDays(-1)}});
            m.Open();
            Somas anterior{};
            for (size_t i = 0; i < kColunas.size(); ++i)
                anterior[i] = m.Fields(int(i)).AsDecimal().divide(vk::Decimal(30), 2);
            PrintTotal(anterior, QStringLiteral("   saldo:  "));
        }
    }
    // One entry line; answers its column.
    ColunaLanc linhaLancamento(const QDate& dia, vk::db::Query& h)
    {
        const int tipo = h.FieldByName(QStringLiteral("TIP_LAN")).AsInteger();
        const ColunaLanc c = colunaDe(tipo);
        TestaEnd(1);
        E(1, dia.toString(QStringLiteral("dd/MM/yyyy")));
        QString historico = h.FieldByName(QStringLiteral("HIS_CAI")).AsString().left(60);
        E(15, historico + QString(60 - historico.size(), QLatin1Char('.')));
        const QString v = valor(h.FieldByName(QStringLiteral("VLR_LAN")).AsDecimal());
        if (c == Entradas) { E(60, QStringLiteral(".....")); D(80, v); }
        if (c == Saidas) { E(60, QString(35, QLatin1Char('.'))); D(100, v); }
        if (c == VendaPrazo) { E(60, QString(65, QLatin1Char('.'))); D(130, v); }
        imprime();
        return c;
    }
    void totalLinha(const QString& rotulo, const vk::Decimal& v)
    {
        TestaEnd(2);
        D(110, rotulo + valor(v));
        imprime();
        regua();
    }
    // Per day (porCaixa false) or per desk (true).
    void ModeloRDPrint23(bool porCaixa)
    {
        auto q = caixas();
        vk::Decimal dia;
        bool diaComLancamentos = false;
        while (!q->Eof()) {
            const QDate data = q->FieldByName(QStringLiteral("DATA_CAI")).AsDate();
            avanca();
            vk::Decimal entradas, saidas;
            bool primeiro = true;
            vk::db::Query h(api.mainDb, &api.mainTx);
            h.setSql(QStringLiteral("SELECT TIP_LAN, HIS_CAI, VLR_LAN FROM HISTORICOCAIXA WHERE NRO_CAI = :n")
                     + (f.somenteF2 ? QStringLiteral(" AND ( tip_lan=1 or tip_lan=2)") : QString()) + QStringLiteral(" ORDER BY TIP_LAN"));
            h.setParam(QStringLiteral("n"), q->FieldByName(QStringLiteral("NRO_CAI")).AsInteger());
            for (h.Open(); !h.Eof(); h.Next()) {
                if (porCaixa && primeiro) {
                    TestaEnd(4);
                    PRintDados(*q, true);
                    E(1, QStringLiteral("Data ------- "));
                    E(15, QString::fromUtf8("Histórico ") + QString(47, QLatin1Char('-')));
                    D(82, QStringLiteral("Entradas "));
                    D(100, QString::fromUtf8(" ----------  Saídas"));
                    D(130, QStringLiteral("----------------  Venda prazo"));
                    imprime();
                }
                primeiro = false;
                const ColunaLanc c = linhaLancamento(data, h);
                if (c == Entradas) entradas += h.FieldByName(QStringLiteral("VLR_LAN")).AsDecimal();
                if (c == Saidas) saidas += h.FieldByName(QStringLiteral("VLR_LAN")).AsDecimal();
            }
            if (!primeiro) {
                diaComLancamentos = true;
                if (porCaixa) totalLinha(QStringLiteral("Total do cx: "), entradas - saidas);
                dia += entradas - saidas;
            }
            q->Next();
            // After the last desk of a date: the day's total, when any of its desks had entries.
            if ((q->Eof() || q->FieldByName(QStringLiteral("DATA_CAI")).AsDate() != data) && diaComLancamentos) {
                totalLinha(QStringLiteral("Total na data: ") + data.toString(QStringLiteral("dd/MM/yyyy")) + QString(5, QLatin1Char(' ')), dia);
                totalPeriodo += dia;
                dia = vk::Decimal();
                diaComLancamentos = false;
            }
        }
        TestaEnd(1);
        D(110, QStringLiteral("Total final do periodo:") + f.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                   + f.fim.toString(QStringLiteral("dd/MM/yyyy")));
        D(125, valor(totalPeriodo));
        r.RDPPrintAjusteNegrito(linha++);
    }
};

} // namespace

QString textoRelatorio(const vk::Decimal& v, int casas)
{
    return vk::ui::formatNumber(v, casas, TfrmCadastroPadrao::formatoNumeros());
}

QString textoQuantidade(const vk::Decimal& v)
{
    const vk::Decimal n = v.normalized();
    return vk::ui::formatNumber(n, std::max(0, n.scale()), TfrmCadastroPadrao::formatoNumeros());
}

QString padraoInicio(const QString& texto)
{
    QString p;
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) p += QLatin1Char('\\');
        p += c;
    }
    return p + QLatin1Char('%');
}

void ImprimeMovimento(TfrmRdp& rdp, TdtmAplicativo& api, const FiltroMovimento& f, const QString& nomeOutros,
                      const std::function<void(int, int)>& progresso)
{
    Impressao imp{rdp, api, f, nomeOutros, 6, 160, {}, progresso};
    imp.largura = f.modelo == ModeloMovimento::PorData ? 135 : 160;
    rdp.RDPAbrir(true, 6, imp.largura, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    imp.SayTitulo();
    switch (f.modelo) {
    case ModeloMovimento::Relatorio:
    case ModeloMovimento::PorMedia: imp.ModeloRDPrint1(); break;
    case ModeloMovimento::PorData: imp.ModeloRDPrint23(false); break;
    case ModeloMovimento::PorCaixa: imp.ModeloRDPrint23(true); break;
    }
    rdp.RDPRodape();
    rdp.RDPFechar();
}

} // namespace vk::caixa
