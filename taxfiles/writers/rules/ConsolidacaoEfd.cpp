#include "ConsolidacaoEfd.h"

#include "AcumuladoresEfd.h"
#include "AuxiliaresEfd.h"
#include "BlocoEFiscalEfd.h"
#include "BlocoMEfd.h"
#include "GeracaoContribuicoesEfd.h"
#include "LinhaEfd.h"

#include <taxfiles/sped/rules/dtmSped.h>

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <platform/db/Decimal.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace vk::efd {

using vk::Decimal;

namespace {

// The staging inserts are committed every so many lines read, so a long merge holds no huge
// transaction.
constexpr int kLinhasPorCommit = 400;

QString campo(const QString& linha, int n)
{
    return ExtraiCodigoLinha(linha, n);
}

// The fields after the register code, as written ("|REG|a|b|" -> a, b).
QStringList camposDe(const QString& linha)
{
    QStringList c = linha.split(QLatin1Char('|'));
    if (!c.isEmpty()) c.removeFirst();               // before the first "|"
    if (!c.isEmpty()) c.removeFirst();               // the register code
    if (!c.isEmpty() && c.last().isEmpty()) c.removeLast(); // after the last "|"
    return c;
}

// A number read back from a merged file: decimal comma, sign kept, empty is 0.
Decimal numero(const QString& texto)
{
    return flt(texto);
}

QString numTexto(const Decimal& v)
{
    return vlr_sped(v);
}

// Every line of a file, without its line end (the files are ISO 8859-1).
void percorreArquivo(const QString& caminho, const std::function<void(const QString&)>& porLinha)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error((QStringLiteral("Não foi possível ler o arquivo ") + caminho + QStringLiteral(": ") + f.errorString()).toStdString());
    while (!f.atEnd()) {
        QByteArray b = f.readLine();
        while (b.endsWith('\n') || b.endsWith('\r')) b.chop(1);
        if (b.isEmpty()) continue;
        porLinha(QString::fromLatin1(b));
    }
}

// A run's own staging: every row keeps its place in a running sequence.
class Guarda {
public:
    explicit Guarda(EscritorEfd& e) : m_e(e) {}
    void guarda(const QString& chave, const QString& linha, int nReg = -1)
    {
        ++m_seq;
        m_e.guardaLinha(chave, linha, nReg < 0 ? m_seq : nReg);
    }
    // Counts a line read; commits every kLinhasPorCommit.
    void lida()
    {
        if (++m_lidas % kLinhasPorCommit == 0) m_e.sped().dtmSpedCommit().exige();
    }
    void commit() { m_e.sped().dtmSpedCommit().exige(); }

private:
    EscritorEfd& m_e;
    int m_seq = 0;
    int m_lidas = 0;
};

void limpaConsolidacao(EscritorEfd& e)
{
    e.sped().DeleteRegistro(QStringLiteral("EFDCONSOLIDA"), QStringLiteral("1=1"), {});
    e.sped().dtmSpedCommit().exige();
}

// The merged file written whole: the staging emptied before and after, the file dropped on any
// failure or stop.
QString escreveConsolidado(EscritorEfd& e, const QString& caminho, const std::function<void()>& corpo)
{
    limpaConsolidacao(e);
    e.CriaArquivo(caminho);
    try {
        corpo();
        e.FechaArquivo();
    } catch (...) {
        e.AbandonaArquivo();
        throw;
    }
    limpaConsolidacao(e);
    return caminho;
}

// A line of a block 0 table (0150, 0190, 0200, 0400...): the first of its key is kept, logged
// and counted; later ones are dropped. Participants and items lose their single quotes.
bool guardaPrimeiroDaChave(EscritorEfd& e, Guarda& g, QHash<QString, QSet<QString>>& chaves, const QString& reg, const QString& l,
                           int nReg = -1)
{
    const QString k = campo(l, 2);
    if (chaves[reg].contains(k)) return false;
    chaves[reg] << k;
    QString linha = l;
    if (reg == QLatin1String("0150") || reg == QLatin1String("0200")) linha.remove(QLatin1Char('\''));
    e.ContaBloco(reg);
    ++e.contador(QStringLiteral("0"));
    g.guarda(reg, linha, nReg);
    return true;
}

// Writes a line read from a merged file as it is; the block's counter steps and the line is
// logged.
void escreveLida(EscritorEfd& e, const QString& bloco, const QString& linha)
{
    e.ContaBloco(campo(linha, 1));
    e.EscreveLinha(linha);
    ++e.contador(bloco);
}

// The rows of a key set, in stored order.
void percorreGuardadas(EscritorEfd& e, const QString& condicao, const std::function<void(const QString&)>& porLinha)
{
    TdtmNFE& nfe = e.sped().nfe();
    vk::db::Query q(nfe.dtbNFE,
                    QStringLiteral("select ") + kLinhaLida + QStringLiteral(" from EFDCONSOLIDA where ") + condicao + QStringLiteral(" order by N_REG, SEQ"), {},
                    &nfe.ibtNFE);
    for (q.Open(); !q.Eof(); q.Next()) porLinha(q.FieldByName(QStringLiteral("LINE")).AsString());
}

// ---- Block M ----

struct GrupoM {
    QStringList campos; // the first line's fields; the summed ones replaced at the end
    std::vector<Decimal> somas;
};

// Kept lines of `registro` added up: fields in `chaves` group the lines (taken as written),
// fields in `vazios` are written empty, every other is summed. One line per group, in the order
// the groups first appear.
void somaGuardadas(EscritorEfd& e, const QString& registro, const std::function<QList<int>(int)>& chaves,
                   const std::function<QList<int>(int)>& vazios, const QStringList& semLinhas, const QString& bloco = QStringLiteral("M"))
{
    std::vector<QString> ordem;
    std::map<QString, GrupoM> grupos;
    percorreGuardadas(e, QStringLiteral("CHAVE = '") + registro + QLatin1Char('\''), [&](const QString& linha) {
        const QStringList c = camposDe(linha);
        const QList<int> k = chaves(c.size());
        QStringList partes{QString::number(c.size())};
        for (int i : k) partes << c.value(i).trimmed();
        const QString chave = partes.join(QLatin1Char('|'));
        auto it = grupos.find(chave);
        if (it == grupos.end()) {
            it = grupos.emplace(chave, GrupoM{c, std::vector<Decimal>(c.size())}).first;
            ordem.push_back(chave);
        }
        const QList<int> v = vazios(c.size());
        for (int i = 0; i < c.size(); ++i)
            if (!k.contains(i) && !v.contains(i)) it->second.somas[i] += numero(c[i]);
    });
    if (ordem.empty()) {
        if (!semLinhas.isEmpty()) EscreveRegistro(e, bloco, registro, semLinhas);
        return;
    }
    for (const QString& chave : ordem) {
        GrupoM& g = grupos[chave];
        const QList<int> k = chaves(g.campos.size());
        const QList<int> v = vazios(g.campos.size());
        QStringList saida;
        for (int i = 0; i < g.campos.size(); ++i)
            saida << (k.contains(i) ? g.campos[i].trimmed() : v.contains(i) ? QString() : numTexto(g.somas[i]));
        EscreveRegistro(e, bloco, registro, saida);
    }
}

// A field the merged lines may leave empty: summed where any of them fills it, else empty.
struct Opcional {
    Decimal valor;
    bool presente = false;
    void soma(const QString& t)
    {
        if (t.trimmed().isEmpty()) return;
        valor += numero(t);
        presente = true;
    }
    QString texto() const { return presente ? numTexto(valor) : QString(); }
};

// One merged M105/M505: a nature of base and a situation under its credit.
struct DetalheLido {
    QString natureza, cst, descricao;
    Decimal total, cumulativa, naoCumulativa, base;
    bool partes = false; // some line split the total into its cumulative and non-cumulative parts
    Opcional quantidadeTotal, quantidade;
};

// One merged M100/M500: a credit type at one rate and origin.
struct CreditoLido {
    QStringList chave; // COD_CRED, IND_CRED_ORI, ALIQ, ALIQ_QUANT as the first line wrote them
    Decimal base, credito, acrescimos, reducoes, diferido;
    Opcional quantidade;
    std::vector<DetalheLido> detalhes;
};

// The credit lines of the merged files (M100 with its M105, or M500 with its M505), kept in
// the order they were read: the credits summed by type, rate and origin (the Guia's key of
// M100: COD_CRED, ALIQ, ALIQ_QUANT, IND_CRED_ORI), their details by nature and situation under
// the merged credit. In the order of the single file: by type, then rate.
std::vector<CreditoLido> creditosLidos(EscritorEfd& e, const QString& credito, const QString& detalhe)
{
    std::map<std::tuple<QString, Decimal, Decimal, QString>, CreditoLido> porChave;
    CreditoLido* atual = nullptr;
    percorreGuardadas(e, QStringLiteral("CHAVE in ('") + credito + QStringLiteral("', '") + detalhe + QStringLiteral("')"),
                      [&](const QString& linha) {
        const QStringList c = camposDe(linha);
        if (campo(linha, 1) == credito) {
            const auto chave = std::make_tuple(c.value(0).trimmed(), numero(c.value(3)), numero(c.value(5)), c.value(1).trimmed());
            CreditoLido& cr = porChave[chave];
            if (cr.chave.isEmpty())
                cr.chave = {c.value(0).trimmed(), c.value(1).trimmed(), c.value(3).trimmed(), c.value(5).trimmed()};
            cr.base += numero(c.value(2));
            cr.quantidade.soma(c.value(4));
            cr.credito += numero(c.value(6));
            cr.acrescimos += numero(c.value(7));
            cr.reducoes += numero(c.value(8));
            cr.diferido += numero(c.value(9));
            atual = &cr;
            return;
        }
        // A detail before any credit of its file has no parent to go under.
        if (!atual) return;
        const QString natureza = c.value(0).trimmed(), cst = c.value(1).trimmed();
        auto it = std::find_if(atual->detalhes.begin(), atual->detalhes.end(),
                               [&](const DetalheLido& d) { return d.natureza == natureza && d.cst == cst; });
        if (it == atual->detalhes.end()) {
            DetalheLido d;
            d.natureza = natureza;
            d.cst = cst;
            it = atual->detalhes.insert(atual->detalhes.end(), d);
        }
        const Decimal total = numero(c.value(2));
        it->total += total;
        // Without its parts the whole base is the non-cumulative one.
        const bool partes = !c.value(3).trimmed().isEmpty() || !c.value(4).trimmed().isEmpty();
        it->partes = it->partes || partes;
        it->cumulativa += partes ? numero(c.value(3)) : Decimal();
        it->naoCumulativa += partes ? numero(c.value(4)) : total;
        it->base += numero(c.value(5));
        it->quantidadeTotal.soma(c.value(6));
        it->quantidade.soma(c.value(7));
        if (it->descricao.isEmpty()) it->descricao = c.value(8).trimmed();
    });
    std::vector<CreditoLido> r;
    for (auto& [chave, cr] : porChave) r.push_back(std::move(cr));
    return r;
}

// The merged M200/M600 fields summed; an empty list without kept lines.
std::vector<Decimal> totaisLidos(EscritorEfd& e, const QString& registro)
{
    std::vector<Decimal> t;
    percorreGuardadas(e, QStringLiteral("CHAVE = '") + registro + QLatin1Char('\''), [&](const QString& linha) {
        const QStringList c = camposDe(linha);
        if (t.size() < size_t(c.size())) t.resize(c.size());
        for (int i = 0; i < c.size(); ++i) t[i] += numero(c[i]);
    });
    return t;
}

// M100 with its M105 (or M500/M505) from the kept lines of the merged files: the credit of each
// merged base discounted anew from the merged non-cumulative contribution as a single file
// discounts it; what they discount is left for M200 (M600), and what they leave of the period
// (MMAAAA) is followed in 1100 (1500), as the single file's writers do.
void consolidaCreditos(EscritorEfd& e, const QString& credito, const QString& detalheCredito, const QString& total,
                       EstadoEscrita::Apuracao& a, std::vector<ControleCreditoPc>& controle, const QString& periodo)
{
    const QString m = QStringLiteral("M");
    std::vector<Decimal> t = totaisLidos(e, total);
    t.resize(std::max<size_t>(t.size(), 12));
    std::vector<CreditoLido> creditos = creditosLidos(e, credito, detalheCredito);
    std::vector<Decimal> disponiveis;
    for (CreditoLido& cr : creditos) {
        // The credit of the merged base at its rate (the files' credits, each rounded, may differ
        // from it by cents); without a rate the files' credits summed.
        if (!cr.chave.value(2).isEmpty()) cr.credito = valorDoCredito(cr.base, numero(cr.chave.value(2)));
        disponiveis.push_back(cr.credito + cr.acrescimos - cr.reducoes - cr.diferido);
    }
    // The period's non-cumulative contribution, less the earlier periods' credits it already took.
    const std::vector<Decimal> descontos = descontoDosCreditos(t[0] - t[2], disponiveis);
    a = {};
    const QString z = QStringLiteral("0");
    for (size_t i = 0; i < creditos.size(); ++i) {
        const CreditoLido& cr = creditos[i];
        a.creditoDescontado += descontos[i];
        acompanhaCredito(controle, periodo, cr.chave.value(0).toInt(), disponiveis[i], descontos[i]);
        EscreveRegistro(e, m, credito,
                        {cr.chave.value(0), cr.chave.value(1), numTexto(cr.base), cr.chave.value(2), cr.quantidade.texto(), cr.chave.value(3),
                         numTexto(cr.credito), numTexto(cr.acrescimos), numTexto(cr.reducoes), numTexto(cr.diferido),
                         numTexto(disponiveis[i]), descontos[i] == disponiveis[i] ? z : QStringLiteral("1"), numTexto(descontos[i]),
                         numTexto(disponiveis[i] - descontos[i])});
        for (const DetalheLido& d : cr.detalhes)
            EscreveRegistro(e, m, detalheCredito,
                            {d.natureza, d.cst, numTexto(d.total), d.partes ? numTexto(d.cumulativa) : QString(),
                             d.partes ? numTexto(d.naoCumulativa) : QString(), numTexto(d.base), d.quantidadeTotal.texto(),
                             d.quantidade.texto(), d.descricao});
    }
}

// M200 (M600) with its M205 and M210 (M605, M610) from the kept lines of the merged files:
// the files' fields summed (twelve zeros without kept lines) less the credits the merged
// M100 (M500) discounted, and what follows from them; the amounts to pay per field and revenue
// code (field 08 the merged payable, under the files' revenue codes); one detail per
// contribution code and rate.
void consolidaM(EscritorEfd& e, const QString& total, const QString& aPagar, const QString& detalhe, const QString& receitaNaoCumulativa,
                EstadoEscrita::Apuracao& a)
{
    const QString m = QStringLiteral("M");
    std::vector<Decimal> t = totaisLidos(e, total);
    t.resize(std::max<size_t>(t.size(), 12));
    const Decimal descontado = a.creditoDescontado;
    a = {};
    // Due = period - credits - earlier credits; payable = due - withholdings - other deductions.
    t[1] = descontado;
    t[3] = t[0] - t[1] - t[2];
    t[6] = t[3] - t[4] - t[5];
    t[11] = t[6] + t[10];
    QStringList campos;
    for (const Decimal& v : t) campos << numTexto(v);
    EscreveRegistro(e, m, total, campos);

    // M205/M605: the amounts summed per field and revenue code. Field 08 carries the merged
    // non-cumulative payable: the credits discounted anew leave no more than the files' sum,
    // taken from their codes in reading order (a code left with nothing is not written).
    std::vector<std::pair<QString, QString>> ordem;
    std::map<std::pair<QString, QString>, Decimal> debitos;
    percorreGuardadas(e, QStringLiteral("CHAVE = '") + aPagar + QLatin1Char('\''), [&](const QString& linha) {
        const QStringList c = camposDe(linha);
        const std::pair<QString, QString> k{c.value(0).trimmed(), c.value(1).trimmed()};
        if (!debitos.count(k)) ordem.push_back(k);
        debitos[k] += numero(c.value(2));
    });
    Decimal resta = t[6];
    const std::pair<QString, QString>* ultimo08 = nullptr;
    for (const auto& k : ordem) {
        if (k.first != QLatin1String("08")) continue;
        debitos[k] = std::min(debitos[k], std::max(resta, Decimal()));
        resta -= debitos[k];
        ultimo08 = &k;
    }
    if (resta > Decimal()) {
        if (!ultimo08) ordem.push_back({QStringLiteral("08"), receitaNaoCumulativa});
        debitos[ultimo08 ? *ultimo08 : ordem.back()] += resta;
    }
    for (const auto& k : ordem)
        if (k.first != QLatin1String("08") || debitos[k] != Decimal()) EscreveRegistro(e, m, aPagar, {k.first, k.second, numTexto(debitos[k])});

    // The detail per contribution code and rate; the quantity rate is written empty. The layout
    // of 006 on has the base adjustments before the rate.
    somaGuardadas(
        e, detalhe,
        [](int n) { return n >= 15 ? QList<int>{0, 6} : QList<int>{0, 3}; },
        [](int n) { return n >= 15 ? QList<int>{8} : QList<int>{5}; }, {});
}

} // namespace

void GravaChaveConsolidade(EscritorEfd& e, const QString& chave)
{
    const bool dupla = chave == QLatin1String("H010") || chave == QLatin1String("H010_1") || chave == QLatin1String("H010_2");
    TdtmNFE& nfe = e.sped().nfe();
    vk::db::Query q(nfe.dtbNFE, QStringLiteral("select ") + kLinhaLida + QStringLiteral(" from EFDCONSOLIDA where CHAVE = :c order by SEQ"),
                    {{QStringLiteral("c"), chave}}, &nfe.ibtNFE);
    q.setOneWay(true);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString linha = q.FieldByName(QStringLiteral("LINE")).AsString();
        e.Porcento(QLatin1Char('C'));
        if (!dupla) {
            e.EscreveLinha(linha);
            continue;
        }
        const int i = linha.indexOf(QLatin1Char('^'));
        e.EscreveLinha(i < 0 ? linha : linha.left(i));
        if (i >= 0 && i + 1 < linha.size()) e.EscreveLinha(linha.mid(i + 1));
    }
}

void LineM100_105_Consolidada(EscritorEfd& e, const QString& periodo)
{
    consolidaCreditos(e, QStringLiteral("M100"), QStringLiteral("M105"), QStringLiteral("M200"), e.estado.apuracaoPis,
                      e.estado.creditosPc.pis, periodo);
}

void LineM200_210_Consolidada(EscritorEfd& e)
{
    // The revenue code of the non-cumulative PIS, where no merged file named one.
    consolidaM(e, QStringLiteral("M200"), QStringLiteral("M205"), QStringLiteral("M210"), QStringLiteral("691201"), e.estado.apuracaoPis);
}

void LineM500_505_Consolidada(EscritorEfd& e, const QString& periodo)
{
    consolidaCreditos(e, QStringLiteral("M500"), QStringLiteral("M505"), QStringLiteral("M600"), e.estado.apuracaoCofins,
                      e.estado.creditosPc.cofins, periodo);
}

void LineM600_610_Consolidada(EscritorEfd& e)
{
    consolidaM(e, QStringLiteral("M600"), QStringLiteral("M605"), QStringLiteral("M610"), QStringLiteral("585601"), e.estado.apuracaoCofins);
}

QStringList arquivosParaConsolidar(const QString& lista)
{
    QStringList arquivos;
    for (const QString& l : lista.split(QLatin1Char('\n'))) {
        const QString c = l.trimmed();
        if (c.isEmpty()) continue;
        if (!QFileInfo(c).isFile()) throw std::runtime_error((QLatin1String(kMsgArquivoInexistente) + c).toStdString());
        arquivos << c;
    }
    if (arquivos.isEmpty()) throw std::runtime_error("Nenhum arquivo na lista para consolidar.");
    return arquivos;
}

QString mensagemConsolidacao(const QString& caminho)
{
    return QStringLiteral("Arquivo consolidado com sucesso... \n") + caminho;
}

// ---------------------------------------------------------------------------------------------
// EFD-Contribuições
// ---------------------------------------------------------------------------------------------

namespace {

struct LinhaPc {
    QString cst, cfop;
    Decimal aliq, item, base, valor;
};

struct ItemNfe {
    QString ncm;
    Decimal total;
    std::vector<LinhaPc> pis, cofins;
};

void somaLinhaPc(std::vector<LinhaPc>& linhas, const QString& cst, const QString& cfop, const Decimal& aliq, const Decimal& item)
{
    auto it = std::find_if(linhas.begin(), linhas.end(),
                           [&](const LinhaPc& l) { return l.cst == cst && l.cfop == cfop && l.aliq == aliq; });
    if (it == linhas.end()) it = linhas.insert(linhas.end(), LinhaPc{cst, cfop, aliq, {}, {}, {}});
    it->item += item;
    it->base += item;
    it->valor += ArredondaCasas(2, (item * aliq).divide(Decimal(100), 8));
}

void escreveLinhasPc(EscritorEfd& e, const QString& registro, const std::vector<LinhaPc>& linhas)
{
    for (const LinhaPc& l : linhas) {
        const int cst = l.cst.trimmed().toInt();
        const bool tributa = cst == 1 || cst == 2 || cst == 5 || cst == 49;
        const Decimal base = tributa || cst == 6 ? l.base : Decimal();
        const Decimal aliq = tributa ? l.aliq : Decimal();
        const Decimal valor = tributa ? l.valor : Decimal();
        EscreveRegistro(e, QStringLiteral("C"), registro,
                        {PreencheZeros(cst, 2), l.cfop, numTexto(l.item), QString(), numTexto(base), numTexto(aliq), QString(), QString(),
                         numTexto(valor), contaSped(e)});
    }
}

} // namespace

QString GeraFile_PC_PVA_Consolida(EscritorEfd& e, const QString& pasta, const QString& lista, const QDate& hoje)
{
    const QStringList arquivos = arquivosParaConsolidar(lista);
    e.sped().dtmSpedCommit().exige();
    e.Separador = QStringLiteral("|");
    marcaExecucao(e, true);
    e.Porcento(QLatin1Char('Z'));
    const QString caminho =
        EscritorEfd::caminhoArquivo(pasta, QStringLiteral("Efd_PC_Pva_Consolidado_") + dataSped(hoje) + QStringLiteral(".txt"));
    Guarda g(e);
    return escreveConsolidado(e, caminho, [&] {
        const QString zero = QStringLiteral("0");
        // ---- Pass 1: block 0 and the service documents ----
        QSet<QString> primeiros, vistos;
        QHash<QString, QSet<QString>> chaves;
        QHash<QString, QString> ncm;
        QString dtIni, dtFin;
        for (const QString& arq : arquivos) {
            percorreArquivo(arq, [&](const QString& l) {
                g.lida();
                const QString reg = campo(l, 1);
                vistos << reg;
                static const QSet<QString> unicos{QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0100"),
                                                  QStringLiteral("0110"), QStringLiteral("0111"), QStringLiteral("0140")};
                static const QSet<QString> tabelas{QStringLiteral("0150"), QStringLiteral("0190"), QStringLiteral("0200"),
                                                   QStringLiteral("0400"), QStringLiteral("0450")};
                if (unicos.contains(reg)) {
                    if (primeiros.contains(reg)) return;
                    primeiros << reg;
                    if (reg == QLatin1String("0000")) {
                        e.contador(zero) = 0;
                        dtIni = campo(l, 6);
                        dtFin = campo(l, 7);
                        e.estado.codVer = campo(l, 2);
                    }
                    escreveLida(e, zero, l);
                } else if (tabelas.contains(reg)) {
                    if (guardaPrimeiroDaChave(e, g, chaves, reg, l) && reg == QLatin1String("0200")) ncm.insert(campo(l, 2), campo(l, 8));
                } else if (reg == QLatin1String("0206") || reg == QLatin1String("0208")) {
                    e.ContaBloco(reg);
                    ++e.contador(zero);
                    g.guarda(reg, l);
                } else if (reg == QLatin1String("A100") || reg == QLatin1String("A170")) {
                    g.guarda(reg, l);
                }
            });
        }
        g.commit();
        // The period of the merged file, as 1100/1500 name it (MMAAAA).
        const QString periodo = dtIni.trimmed().mid(2);
        for (const char* k : {"0150", "0190", "0200", "0206", "0208", "0400", "0450"}) GravaChaveConsolidade(e, QLatin1String(k));
        FechaBloco(e, zero);

        // ---- Block A ----
        const QString a = QStringLiteral("A");
        // The indicator says whether any merged file brought service documents.
        AbreBloco(e, a, vistos.contains(QStringLiteral("A010")));
        bool a010 = false;
        for (const QString& arq : arquivos) {
            percorreArquivo(arq, [&](const QString& l) {
                if (!a010 && campo(l, 1) == QLatin1String("A010")) {
                    a010 = true;
                    escreveLida(e, a, l);
                }
            });
        }
        percorreGuardadas(e, QStringLiteral("CHAVE in ('A100', 'A170')"), [&](const QString& l) { escreveLida(e, a, l); });
        limpaConsolidacao(e);
        FechaBloco(e, a);

        // ---- Pass 3: block C and the block M lines ----
        const QString c = QStringLiteral("C");
        AbreBloco(e, c, vistos.contains(QStringLiteral("C010")));
        bool c010 = false, c490 = false, d010 = false, controle = false;
        std::map<QString, ItemNfe> itens;
        QString cstM400, cstM800;
        for (const QString& arq : arquivos) {
            bool nfe55 = false, escrito = false;
            percorreArquivo(arq, [&](const QString& l) {
                g.lida();
                const QString reg = campo(l, 1);
                if (reg == QLatin1String("C010")) {
                    if (!c010) escreveLida(e, c, l);
                    c010 = true;
                } else if (reg == QLatin1String("C100")) {
                    // Only the NF-e of sales fold into C180; an entry (a purchase, a customer's
                    // return) keeps its document and items: they carry the credits of block M.
                    nfe55 = campo(l, 5).trimmed() == QLatin1String("55") && campo(l, 2).trimmed() == QLatin1String("1");
                    escrito = !nfe55;
                    if (escrito) escreveLida(e, c, l);
                } else if (reg == QLatin1String("C175")) {
                    escreveLida(e, c, l);
                } else if (reg == QLatin1String("C170")) {
                    if (escrito) escreveLida(e, c, l);
                    else if (nfe55) {
                        const QString cod = campo(l, 3);
                        const Decimal valor = numero(campo(l, 7));
                        const QString cfop = campo(l, 11);
                        ItemNfe& it = itens[cod];
                        if (it.ncm.isEmpty()) it.ncm = PreencheZeros(SoNumeros(ncm.value(cod)).toLongLong(), 8);
                        it.total += valor;
                        somaLinhaPc(it.pis, campo(l, 25), cfop, numero(campo(l, 27)), valor);
                        somaLinhaPc(it.cofins, campo(l, 31), cfop, numero(campo(l, 33)), valor);
                    }
                } else if (reg == QLatin1String("C110") || reg == QLatin1String("C120")) {
                    if (escrito) escreveLida(e, c, l);
                } else if (reg == QLatin1String("D010")) {
                    // Block D as the files wrote it (freight and communication bills), under the
                    // first file's D010 as block C under its C010.
                    if (!d010) g.guarda(reg, l);
                    d010 = true;
                } else if (reg.startsWith(QLatin1Char('D')) && reg != QLatin1String("D001") && reg != QLatin1String("D990")) {
                    g.guarda(reg, l);
                } else if (reg == QLatin1String("1100") || reg == QLatin1String("1500")) {
                    // The period's own credits are followed from the merged M100/M500, which
                    // discount them anew; the earlier periods' lines are summed.
                    if (campo(l, 2).trimmed() == periodo) return;
                    controle = true;
                    g.guarda(reg, l);
                } else if (reg == QLatin1String("C490")) {
                    if (c490) return;
                    c490 = true;
                    e.ContaBloco(reg);
                    ++e.contador(c);
                    g.guarda(reg, l);
                } else if (reg == QLatin1String("C491") || reg == QLatin1String("C495")) {
                    e.ContaBloco(reg);
                    ++e.contador(c);
                    g.guarda(reg, l);
                } else if (reg == QLatin1String("M400")) {
                    cstM400 = campo(l, 2);
                } else if (reg == QLatin1String("M800")) {
                    cstM800 = campo(l, 2);
                } else if (reg == QLatin1String("M410") || reg == QLatin1String("M810")) {
                    const bool pis = reg == QLatin1String("M410");
                    Ajusta_M410_M810(e.registros, pis ? cstM400 : cstM800, pis ? QStringLiteral("P") : QStringLiteral("C"), QString(),
                                     numero(campo(l, 3)), campo(l, 2).trimmed().toInt());
                } else if (reg.startsWith(QLatin1String("M2")) || reg.startsWith(QLatin1String("M6"))) {
                    static const QSet<QString> m{QStringLiteral("M200"), QStringLiteral("M205"), QStringLiteral("M210"),
                                                 QStringLiteral("M600"), QStringLiteral("M605"), QStringLiteral("M610")};
                    if (m.contains(reg)) g.guarda(reg, l);
                } else if (reg == QLatin1String("M100") || reg == QLatin1String("M105") || reg == QLatin1String("M500")
                           || reg == QLatin1String("M505")) {
                    // The credits with their details, in reading order: a detail goes under the
                    // credit read before it.
                    g.guarda(reg, l);
                }
            });
        }
        g.commit();
        for (auto& [cod, it] : itens) {
            EscreveRegistro(e, c, QStringLiteral("C180"),
                            {QStringLiteral("55"), dtIni, dtFin, EscritorEfd::cp(cod, 60), it.ncm, QString(), numTexto(it.total)});
            escreveLinhasPc(e, QStringLiteral("C181"), it.pis);
            escreveLinhasPc(e, QStringLiteral("C185"), it.cofins);
        }
        for (const char* k : {"C490", "C491", "C495"}) GravaChaveConsolidade(e, QLatin1String(k));
        FechaBloco(e, c);

        const QString d = QStringLiteral("D");
        AbreBloco(e, d, d010);
        percorreGuardadas(e, QStringLiteral("CHAVE like 'D%'"), [&](const QString& l) { escreveLida(e, d, l); });
        FechaBloco(e, d);
        // Every block of the layout opens and closes (I: financial institutions only).
        for (const char* b : {"F", "I"}) {
            AbreBloco(e, QLatin1String(b), false);
            FechaBloco(e, QLatin1String(b));
        }
        const QString m = QStringLiteral("M");
        AbreBloco(e, m, true);
        e.estado.creditosPc = {};
        LineM100_105_Consolidada(e, periodo);
        LineM200_210_Consolidada(e);
        LineM400_410(e);
        LineM500_505_Consolidada(e, periodo);
        LineM600_610_Consolidada(e);
        LineM800_810(e);
        FechaBloco(e, m);
        AbreBloco(e, QStringLiteral("P"), false);
        FechaBloco(e, QStringLiteral("P"));
        // The credits followed from earlier periods (1100/1500), summed by period, origin,
        // successor and type, then the period's own left over by the merged M100/M500.
        const QString um = QStringLiteral("1");
        AbreBloco(e, um, controle || temControleCreditos(e));
        for (const bool pis : {true, false}) {
            const QString r = pis ? QStringLiteral("1100") : QStringLiteral("1500");
            somaGuardadas(e, r, [](int) { return QList<int>{0, 1, 2, 3}; }, [](int) { return QList<int>{}; }, {}, um);
            controleCreditos(e, r, pis ? e.estado.creditosPc.pis : e.estado.creditosPc.cofins);
        }
        FechaBloco(e, um);
        e.Line9999();
    });
}

// ---------------------------------------------------------------------------------------------
// EFD ICMS/IPI
// ---------------------------------------------------------------------------------------------

namespace {

// What the reading pass adds up for the blocks written after it.
struct SomasFiscais {
    Decimal soma1920Campo3, soma1920Campo6;
    Decimal rs021920, rs041921, rs011921;
    QString descRs021920;
    QString ufArquivo; // UF of the first file's 0000
};

// An observation code made unique per merged file: the file's number in two digits and the old
// code as a number in four.
QString codigoObservacao(int arquivo, const QString& antigo)
{
    return PreencheZeros(arquivo, 2) + PreencheZeros(SoNumeros(antigo).toLongLong(), 4);
}

// The line with its second field replaced.
QString trocaSegundoCampo(const QString& linha, const QString& valor)
{
    QStringList c = linha.split(QLatin1Char('|'));
    if (c.size() > 2) c[2] = valor;
    return c.join(QLatin1Char('|'));
}

QString numVirgula(const Decimal& v)
{
    return FloatParaTextoVirgula(v);
}

class BlocosFiscais {
public:
    BlocosFiscais(EscritorEfd& e, SomasFiscais& s) : m_e(e), m_s(s) {}

    // One block of the consolidated file without its closing line.
    void GravaBlocosFiscaisConsolidados(const QString& letra, const QString& digitos)
    {
        QStringList condicoes;
        if (digitos.isEmpty()) condicoes << QStringLiteral("CHAVE like '") + letra + QStringLiteral("%'");
        else
            for (QChar d : digitos)
                condicoes << QStringLiteral("(CHAVE like '") + letra + d + QStringLiteral("%' or CHAVE like '") + letra + QStringLiteral("0%')");
        // The opening indicator says whether any merged file brought lines into the block.
        const QString abertura = letra + QStringLiteral("001"), fechamento = letra + QStringLiteral("990");
        bool temDados = letra == QLatin1String("E");
        for (const QString& cond : condicoes)
            percorreGuardadas(m_e, cond, [&](const QString& l) {
                const QString r = campo(l, 1);
                if (r != abertura && r != fechamento) temDados = true;
            });
        AbreBloco(m_e, letra, temDados);
        if (letra == QLatin1String("E")) return blocoE(condicoes);

        Decimal somaH005;
        QString dataH005, motivoH005;
        bool temH005 = false;
        if (letra == QLatin1String("H"))
            percorreGuardadas(m_e, QStringLiteral("CHAVE = 'H005'"), [&](const QString& l) {
                temH005 = true;
                dataH005 = campo(l, 2);
                motivoH005 = campo(l, 4);
                somaH005 += numero(campo(l, 3));
            });
        if (temH005) escreve(QStringLiteral("H005"), {dataH005, numVirgula(somaH005), motivoH005});
        QSet<QString> unicos;
        bool fez1920 = false;
        for (const QString& cond : condicoes)
            percorreGuardadas(m_e, cond, [&](const QString& l) {
                const QString r = campo(l, 1);
                if (r == abertura || r == fechamento || r == QLatin1String("H005")) return;
                static const QSet<QString> primeiros{QStringLiteral("K100"), QStringLiteral("1010"), QStringLiteral("1900"),
                                                     QStringLiteral("1910")};
                if (primeiros.contains(r)) {
                    if (unicos.contains(r)) return;
                    unicos << r;
                }
                if (r == QLatin1String("1920")) {
                    if (!fez1920) consolidado1920();
                    fez1920 = true;
                    return;
                }
                escreveLida(m_e, letra, l);
            });
    }

private:
    void escreve(const QString& registro, const QStringList& campos)
    {
        EscreveRegistro(m_e, registro.left(1), registro, campos);
    }

    void consolidado1920()
    {
        Decimal& j = m_s.rs011921;
        Decimal& k = m_s.rs041921;
        if (j > k) {
            j = ArredondaCasas(2, j - k);
            k = Decimal();
        } else {
            k = ArredondaCasas(2, k - j);
            j = Decimal();
        }
        const QString z = QStringLiteral("0");
        EscreveRegistro(m_e, QStringLiteral("1"), QStringLiteral("1920"),
                        {z, numVirgula(m_s.soma1920Campo3), numVirgula(j), z, numVirgula(m_s.soma1920Campo6), z, z, numVirgula(k),
                         numVirgula(k), z, z, z});
        if (m_s.rs021920 > Decimal())
            EscreveRegistro(m_e, QStringLiteral("1"), QStringLiteral("1921"),
                            {QStringLiteral("RS021920"), m_s.descRs021920, numVirgula(m_s.rs021920)});
    }

    // One state's ICMS-ST of the merged files: E210's fields summed (VL_SLD_CRED_ANT_ST to
    // DEB_ESP_ST, by the Guia's numbering 3 to 15) and the first obligation line seen.
    struct StDoEstado {
        std::vector<Decimal> e210 = std::vector<Decimal>(16);
        QString e250, inicio, fim; // the state's period as its E200 gives it
    };

    // One destination state's DIFAL and poverty fund of the merged files: E310's fields summed
    // (by the Guia's numbering 3 to 22), the balances worked out again, and each obligation code's
    // first E316 line seen (its due date and revenue code).
    struct DifalDoEstado {
        std::vector<Decimal> e310 = std::vector<Decimal>(23);
        bool movimento = false;
        std::map<QString, QString> e316;
        QString inicio, fim;
    };
    // IPI of the merged files: E510 summed by CFOP and CST_IPI, E520's fields summed.
    struct IpiDosArquivos {
        QString e500;
        std::map<std::pair<QString, QString>, std::vector<Decimal>> e510;
        std::vector<Decimal> e520 = std::vector<Decimal>(9);
    };

    // E300 with its E310 and E316 for each state, E500 with its E510 and E520.
    void difalEIpi(std::map<QString, DifalDoEstado>& difal, IpiDosArquivos& ipi)
    {
        const QString e = QStringLiteral("E"), z = QStringLiteral("0");
        for (auto& [uf, x] : difal) {
            std::vector<Decimal>& v = x.e310;
            // The DIFAL's fields from 3, the fund's from 13: the balance, the deductions up to it,
            // what is due and the credit to carry.
            for (const int b : {3, 13}) {
                const Decimal saldo = ArredondaCasas(2, (v[b + 1] + v[b + 2]) - (v[b] + v[b + 3] + v[b + 4]));
                v[b + 5] = saldo > Decimal() ? saldo : Decimal();
                v[b + 6] = std::min(v[b + 6], v[b + 5]);
                v[b + 7] = ArredondaCasas(2, v[b + 5] - v[b + 6]);
                v[b + 8] = saldo < Decimal() ? -saldo : Decimal();
            }
            EscreveRegistro(m_e, e, QStringLiteral("E300"), {uf, x.inicio, x.fim});
            QStringList c{x.movimento ? QStringLiteral("1") : z};
            for (int i = 3; i <= 22; ++i) c << numVirgula(v[i]);
            EscreveRegistro(m_e, e, QStringLiteral("E310"), c);
            // What is due, DIFAL (000) and fund (006) each with its special debits.
            const QString mes = x.fim.mid(2, 6);
            const QDate venc = QDate(mes.mid(2, 4).toInt(), mes.left(2).toInt(), 1).addMonths(1);
            for (const auto& [codigo, valor, receita] : {std::tuple{QStringLiteral("000"), ArredondaCasas(2, v[10] + v[12]), QStringLiteral("100102")},
                                                         std::tuple{QStringLiteral("006"), ArredondaCasas(2, v[20] + v[22]), QStringLiteral("100129")}}) {
                if (valor <= Decimal()) continue;
                const QString lida = x.e316.count(codigo) ? x.e316.at(codigo) : QString();
                QStringList o = lida.isEmpty() ? QStringList{codigo, QString(), QStringLiteral("20") + venc.toString(QStringLiteral("MMyyyy")),
                                                             receita, QString(), QString(), QString(), QString(), mes}
                                               : camposDe(lida);
                o[1] = numVirgula(valor);
                EscreveRegistro(m_e, e, QStringLiteral("E316"), o);
            }
        }
        if (ipi.e500.isEmpty()) return;
        escreveLida(m_e, e, ipi.e500);
        for (const auto& [chave, v] : ipi.e510)
            EscreveRegistro(m_e, e, QStringLiteral("E510"), {chave.first, chave.second, numVirgula(v[0]), numVirgula(v[1]), numVirgula(v[2])});
        std::vector<Decimal>& v = ipi.e520;
        // VL_SC_IPI and VL_SD_IPI of the merged debits and credits.
        const Decimal saldo = ArredondaCasas(2, (v[3] + v[5]) - (v[2] + v[4] + v[6]));
        v[7] = saldo < Decimal() ? -saldo : Decimal();
        v[8] = saldo > Decimal() ? saldo : Decimal();
        QStringList c;
        for (int i = 2; i <= 8; ++i) c << numVirgula(v[i]);
        EscreveRegistro(m_e, e, QStringLiteral("E520"), c);
    }

    void blocoE(const QStringList& condicoes)
    {
        const QString e = QStringLiteral("E");
        std::vector<Decimal> e110(14);
        QString inicio, fim, ufArquivo, codRecIcms, vencimento;
        bool e100 = false;
        // ST is assessed state by state: one E200 per state, never one state's credit against
        // another's debit.
        std::map<QString, StDoEstado> estados;
        QString ufAtual, ufDifal;
        // The destination states' DIFAL and fund, state by state, and the IPI of the files.
        std::map<QString, DifalDoEstado> difal;
        IpiDosArquivos ipi;
        for (const QString& cond : condicoes)
            percorreGuardadas(m_e, cond, [&](const QString& l) {
                const QString r = campo(l, 1);
                if (r == QLatin1String("E100")) {
                    if (e100) return;
                    e100 = true;
                    inicio = campo(l, 2);
                    fim = campo(l, 3);
                    escreveLida(m_e, e, l);
                } else if (r == QLatin1String("E110")) {
                    for (int i = 0; i < 14; ++i) e110[i] += numero(campo(l, i + 2));
                } else if (r == QLatin1String("E115")) {
                    SomaRegistro_E115(m_e, campo(l, 4), campo(l, 2), numero(campo(l, 3)));
                } else if (r == QLatin1String("E116")) {
                    if (codRecIcms.isEmpty() && campo(l, 2) == QLatin1String("000")) {
                        codRecIcms = campo(l, 5);
                        vencimento = campo(l, 4);
                    }
                } else if (r == QLatin1String("E200")) {
                    ufAtual = campo(l, 2).trimmed().toUpper();
                    StDoEstado& x = estados[ufAtual];
                    if (x.fim.isEmpty()) {
                        x.inicio = campo(l, 3);
                        x.fim = campo(l, 4);
                    }
                } else if (r == QLatin1String("E210") && !ufAtual.isEmpty()) {
                    StDoEstado& x = estados[ufAtual];
                    for (int i = 3; i <= 15; ++i) x.e210[i] += numero(campo(l, i));
                } else if (r == QLatin1String("E250") && !ufAtual.isEmpty()) {
                    if (estados[ufAtual].e250.isEmpty()) estados[ufAtual].e250 = l;
                } else if (r == QLatin1String("E300")) {
                    ufDifal = campo(l, 2).trimmed().toUpper();
                    DifalDoEstado& x = difal[ufDifal];
                    if (x.fim.isEmpty()) {
                        x.inicio = campo(l, 3);
                        x.fim = campo(l, 4);
                    }
                } else if (r == QLatin1String("E310") && !ufDifal.isEmpty()) {
                    DifalDoEstado& x = difal[ufDifal];
                    x.movimento = x.movimento || campo(l, 2) == QLatin1String("1");
                    for (int i = 3; i <= 22; ++i) x.e310[i] += numero(campo(l, i));
                } else if (r == QLatin1String("E316") && !ufDifal.isEmpty()) {
                    difal[ufDifal].e316.emplace(campo(l, 2), l);
                } else if (r == QLatin1String("E500")) {
                    if (ipi.e500.isEmpty()) ipi.e500 = l;
                } else if (r == QLatin1String("E510")) {
                    std::vector<Decimal>& v = ipi.e510[{campo(l, 2), campo(l, 3)}];
                    v.resize(3);
                    for (int i = 0; i < 3; ++i) v[i] += numero(campo(l, i + 4));
                } else if (r == QLatin1String("E520")) {
                    for (int i = 2; i <= 8; ++i) ipi.e520[i] += numero(campo(l, i));
                }
            });
        ufArquivo = m_s.ufArquivo;
        // The establishments' own ICMS nets in the merged assessment: the balance, what is due
        // (less the deductions) and the credit to carry worked out again from the summed fields.
        {
            const Decimal saldo = ArredondaCasas(2, (e110[0] + e110[1] + e110[2] + e110[3]) - (e110[4] + e110[5] + e110[6] + e110[7] + e110[8]));
            e110[9] = saldo > Decimal() ? saldo : Decimal();
            e110[10] = std::min(e110[10], e110[9]);
            e110[11] = ArredondaCasas(2, e110[9] - e110[10]);
            e110[12] = saldo < Decimal() ? -saldo : Decimal();
        }
        QStringList c110;
        for (const Decimal& v : e110) c110 << numVirgula(v);
        EscreveRegistro(m_e, e, QStringLiteral("E110"), c110);
        vk::db::MemTable& t = m_e.registros.tblB_E115;
        for (t.First(); !t.Eof(); t.Next())
            EscreveRegistro(m_e, e, QStringLiteral("E115"),
                            {t.FieldByName(QStringLiteral("cod_adic")).AsString(), numVirgula(t.FieldByName(QStringLiteral("somaVlr")).AsDecimal()),
                             t.FieldByName(QStringLiteral("cfop")).AsString()});
        // The obligation to pay, as each establishment's file writes it: the ICMS due (code 000)
        // with the special debits, only when something is due, under the files' revenue code.
        if (e110[11] + e110[13] > Decimal())
            EscreveRegistro(m_e, e, QStringLiteral("E116"),
                            {QStringLiteral("000"), numVirgula(e110[11] + e110[13]), vencimento.isEmpty() ? dataEfd(vencimentoIcms(m_e.parametros)) : vencimento,
                             codRecIcms.isEmpty() ? codigoReceitaIcms(m_e.parametros) : codRecIcms, QString(), QString(), QString(), QString(),
                             inicio.mid(2, 6)});
        // The file's state first, then the others in alphabetical order.
        std::vector<QString> ordem;
        for (const auto& [uf, x] : estados) ordem.push_back(uf);
        std::stable_sort(ordem.begin(), ordem.end(), [&](const QString& a, const QString& b) {
            return (a == ufArquivo) != (b == ufArquivo) ? a == ufArquivo : a < b;
        });
        const QString z = QStringLiteral("0");
        for (const QString& uf : ordem) {
            StDoEstado& x = estados[uf];
            std::vector<Decimal>& v = x.e210;
            const bool rs = uf == QLatin1String("RS");
            // RS: the sub-assessment's credit and debit (VL_OUT_CRED_ST, VL_OUT_DEB_ST) net into
            // one adjustment, as each file's block E writes it.
            if (rs) {
                if (v[6] > v[9]) {
                    v[6] = ArredondaCasas(2, v[6] - v[9]);
                    v[9] = Decimal();
                } else {
                    v[9] = ArredondaCasas(2, v[9] - v[6]);
                    v[6] = Decimal();
                }
            }
            const Decimal creditos = ArredondaCasas(2, v[3] + v[4] + v[5] + v[6] + v[7]);
            const Decimal debitos = ArredondaCasas(2, v[8] + v[9] + v[10]);
            const Decimal devedor = debitos > creditos ? ArredondaCasas(2, debitos - creditos) : Decimal();
            const Decimal credor = creditos > debitos ? ArredondaCasas(2, creditos - debitos) : Decimal();
            const Decimal deducoes = std::min(v[12], devedor);
            const Decimal recolher = ArredondaCasas(2, devedor - deducoes);
            EscreveRegistro(m_e, e, QStringLiteral("E200"), {uf, x.inicio, x.fim});
            EscreveRegistro(m_e, e, QStringLiteral("E210"),
                            {QStringLiteral("1"), numVirgula(v[3]), numVirgula(v[4]),
                             numVirgula(v[5]), numVirgula(v[6]), numVirgula(v[7]), numVirgula(v[8]), numVirgula(v[9]), numVirgula(v[10]),
                             numVirgula(devedor), numVirgula(deducoes), numVirgula(recolher), numVirgula(credor), numVirgula(v[15])});
            if (rs && v[9] > Decimal()) EscreveRegistro(m_e, e, QStringLiteral("E220"), {QStringLiteral("RS101921"), QString(), numVirgula(v[9])});
            if (rs && v[6] > Decimal()) EscreveRegistro(m_e, e, QStringLiteral("E220"), {QStringLiteral("RS121921"), QString(), numVirgula(v[6])});
            const Decimal aPagar = ArredondaCasas(2, recolher + v[15]);
            if (aPagar <= Decimal()) continue;
            // Due on the 20th of the next month, under the state's obligation and revenue code
            // of the files (own state 002, another 999 through GNRE).
            const QString mes = x.fim.mid(2, 6);
            const QDate venc = QDate(mes.mid(2, 4).toInt(), mes.left(2).toInt(), 1).addMonths(1);
            const bool proprio = uf == ufArquivo;
            QString codOr = campo(x.e250, 2), codRec = campo(x.e250, 5);
            if (codOr.isEmpty()) codOr = proprio ? QStringLiteral("002") : QStringLiteral("999");
            if (codRec.isEmpty()) codRec = proprio && rs ? QStringLiteral("1224") : QStringLiteral("100099");
            EscreveRegistro(m_e, e, QStringLiteral("E250"),
                            {codOr, numVirgula(aPagar), QStringLiteral("20") + venc.toString(QStringLiteral("MMyyyy")), codRec, QString(),
                             QString(), QString(), QString(), mes});
        }
        difalEIpi(difal, ipi);
    }

    EscritorEfd& m_e;
    SomasFiscais& m_s;
};

} // namespace

QString GeraFile_FISCAL_PVA_Consolida(EscritorEfd& e, const QString& pasta, const QString& lista, const QDate& hoje)
{
    const QStringList arquivos = arquivosParaConsolidar(lista);
    e.Separador = QStringLiteral("|");
    e.sped().dtmSpedCommit().exige();
    marcaExecucao(e, false);
    e.Porcento(QLatin1Char('Z'));
    const QString caminho = EscritorEfd::caminhoArquivo(
        pasta, prefixoArquivo(e.parametros) + QStringLiteral("Efd_Fiscal_Pva_Consolidado_") + dataSped(hoje) + QStringLiteral(".txt"));
    Guarda g(e);
    return escreveConsolidado(e, caminho, [&] {
        const QString zero = QStringLiteral("0");
        SomasFiscais s;
        QSet<QString> primeiros;
        QHash<QString, QSet<QString>> chaves;
        int r = 0, n = 0;
        for (const QString& arq : arquivos) {
            ++n;
            percorreArquivo(arq, [&](const QString& l) {
                ++r;
                g.lida();
                const QString reg = campo(l, 1);
                static const QSet<QString> unicos{QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0005"),
                                                  QStringLiteral("0100")};
                static const QSet<QString> tabelas{QStringLiteral("0150"), QStringLiteral("0190"), QStringLiteral("0200"),
                                                   QStringLiteral("0400"), QStringLiteral("0500")};
                if (unicos.contains(reg) && !primeiros.contains(reg)) {
                    primeiros << reg;
                    if (reg == QLatin1String("0000")) {
                        e.contador(zero) = 0;
                        e.estado.codVer = campo(l, 2);
                        s.ufArquivo = campo(l, 9).trimmed().toUpper();
                    }
                    escreveLida(e, zero, l);
                    return;
                }
                if (tabelas.contains(reg)) {
                    guardaPrimeiroDaChave(e, g, chaves, reg, l, r);
                } else if (reg == QLatin1String("0460") || reg == QLatin1String("C195")) {
                    const QString linha = trocaSegundoCampo(l, codigoObservacao(n, campo(l, 2)));
                    if (reg == QLatin1String("0460")) {
                        e.ContaBloco(reg);
                        ++e.contador(zero);
                    }
                    g.guarda(reg, linha, r);
                } else if (reg == QLatin1String("1920")) {
                    s.soma1920Campo3 += numero(campo(l, 3));
                    s.soma1920Campo6 += numero(campo(l, 6));
                    g.guarda(reg, l, r);
                } else if (reg == QLatin1String("1921") && campo(l, 2) == QLatin1String("RS021920")) {
                    s.rs021920 += numero(campo(l, 4));
                    s.descRs021920 = campo(l, 3);
                } else if (reg == QLatin1String("1921") && campo(l, 2) == QLatin1String("RS041921")) {
                    s.rs041921 += numero(campo(l, 4));
                } else if (reg == QLatin1String("1921") && campo(l, 2) == QLatin1String("RS011921")) {
                    s.rs011921 += numero(campo(l, 4));
                } else {
                    g.guarda(reg, l, r);
                }
                e.Porcento(QLatin1Char('C'));
            });
        }
        g.commit();
        for (const char* k : {"0150", "0190", "0200", "0400", "0460", "0500"}) GravaChaveConsolidade(e, QLatin1String(k));
        FechaBloco(e, zero);
        AbreBloco(e, QStringLiteral("B"), false);
        FechaBloco(e, QStringLiteral("B"));

        BlocosFiscais blocos(e, s);
        const std::vector<std::pair<QString, QString>> ordem{{QStringLiteral("C"), QStringLiteral("145")},
                                                             {QStringLiteral("D"), QStringLiteral("15")},
                                                             {QStringLiteral("E"), QString()},
                                                             {QStringLiteral("G"), QString()},
                                                             {QStringLiteral("H"), QString()},
                                                             {QStringLiteral("K"), QString()},
                                                             {QStringLiteral("1"), QString()}};
        for (const auto& [letra, digitos] : ordem) {
            blocos.GravaBlocosFiscaisConsolidados(letra, digitos);
            if (letra == QLatin1String("1")) {
                if (s.rs011921 > Decimal())
                    EscreveRegistro(e, letra, QStringLiteral("1921"), {QStringLiteral("RS011921"), QString(), numVirgula(s.rs011921)});
                if (s.rs041921 > Decimal())
                    EscreveRegistro(e, letra, QStringLiteral("1921"), {QStringLiteral("RS041921"), QString(), numVirgula(s.rs041921)});
            }
            FechaBloco(e, letra);
        }
        e.Line9999Fc();
    });
}

} // namespace vk::efd
