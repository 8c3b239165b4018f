#include "ArquivoSintegra.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <platform/db/Query.h>
#include <taxfiles/writers/rules/RegrasDocumentoFiscal.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace vk::sintegra {

namespace {

using vk::Decimal;

QString texto(const QString& t, int w) { return AjustaLargura(t, w, true).left(w); }
QString zeros(qint64 n, int w) { return PreencheZeros(n < 0 ? -n : n, w); }
QString data8(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }
Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }
bool umDe(int v, std::initializer_list<int> l) { return std::find(l.begin(), l.end(), v) != l.end(); }

// The ICMS situation after the origin digit: 0 to 90 for a CST, 101 to 900 for a CSOSN.
int situacaoIcms(const QString& cst)
{
    const QString d = SoNumeros(cst.left(5));
    return d.size() > 1 ? d.mid(1).toInt() : 0;
}
// Situations that charge the ICMS-ST the note adds to its total.
bool cobraSubstituicao(int s) { return umDe(s, {10, 30, 70, 90, 201, 202, 203, 900}); }
// Exempt or untaxed operations (the books' "isentas ou não tributadas"); the rest without own
// ICMS goes to "outras".
bool isentaOuNaoTributada(int s) { return umDe(s, {30, 40, 41, 103, 203, 300, 400}); }
// An entry for resale under ICMS-ST (1403, 2403): its own ICMS is no credit.
bool entradaComSubstituicao(const QString& cfop) { return cfop.size() == 4 && QStringLiteral("123").contains(cfop[0]) && cfop.mid(1) == QLatin1String("403"); }

struct Doc50 {
    QString cnpj, ie, data, uf, modelo, serie, cfop, tipo, situacao = QStringLiteral("N");
    qint64 numero = 0;
    Decimal total, base, icms, isenta, outras, aliq;
};
// Record 51: a note's IPI by CFOP.
struct Doc51 {
    QString cnpj, ie, data, uf, serie, cfop, situacao;
    qint64 numero = 0;
    Decimal total, ipi, isenta, outras;
};
// Record 53: a note's ICMS-ST by CFOP.
struct Doc53 {
    QString cnpj, ie, data, uf, modelo, serie, cfop, tipo, situacao;
    qint64 numero = 0;
    Decimal baseSt, st, despesas;
};
struct Item54 {
    int doc = 0, item = 0;
    QString cnpj, modelo, serie, cfop, cst, codPro;
    qint64 numero = 0;
    Decimal qtd, bruto, desconto, base, baseSt, ipi, aliq;
};
struct Prod75 {
    QString nome, un, ncm;
    Decimal aliIpi, aliIcm, red, baseSt, qtdCf, subCf;
    QString situacaoCf; // of the coupons: "F   ", "I   ", "N   " or the rate
};

// One item as the note carries it, with what the file declares of it.
struct ItemLido {
    QString cfop, cst, codPro, nome, un, ncm;
    Decimal qtd, bruto, desconto, liquido, base, icms, aliq, baseSt, st, ipi, aliIpi;
    bool isenta = false;
};

// A note: its identity, the participant, its items and the expenses of its header.
struct NotaLida {
    qint64 numero = 0; // purchases negative: a purchase never merges with a sale of its number
    QString cnpj, ie, data, uf, modelo, serie, tipo, situacao = QStringLiteral("N");
    std::vector<ItemLido> itens;
    Decimal frete, seguro, outras, desconto;
};

struct Coleta {
    std::vector<Doc50> d50;
    std::vector<Doc51> d51;
    std::vector<Doc53> d53;
    std::vector<Item54> d54;
    std::map<QString, Prod75> p75;
    std::map<QString, QString> semNcm; // code, name
};

QString docDoParticipante(const QString& cnpj, const QString& cpf, bool juridica)
{
    const QString c = SoNumeros(cnpj), f = SoNumeros(cpf);
    QString r = juridica ? texto(c, 14) : QStringLiteral("000") + texto(f, 11);
    if (r.trimmed().isEmpty() || r.trimmed() == QLatin1String("000")) r = QString(14, QLatin1Char('0'));
    return r;
}

QString ieDoParticipante(const QString& ie)
{
    const QString d = SoNumeros(ie);
    return texto(d.isEmpty() ? QStringLiteral("ISENTO") : d, 14);
}

// An NCM of the register (kept as a number) with its leading zeros; empty when none.
QString ncmDe(const QString& valor)
{
    const QString d = SoNumeros(valor);
    if (d.isEmpty() || d.toLongLong() == 0) return QString();
    return d.size() >= 8 ? d.left(8) : QString(8 - d.size(), QLatin1Char('0')) + d;
}

// What a sale's and a purchase's item lines carry alike: the product, its situation, quantity,
// net value and IPI.
ItemLido itemLido(vk::db::Query& itens)
{
    const auto f = [&itens](const char* nome) { return itens.FieldByName(QLatin1String(nome)); };
    ItemLido i;
    i.cfop = SoNumeros(f("CFOP_ITEM").AsString()).left(4);
    i.cst = cstSintegra(f("CST_ITEM").AsString());
    i.codPro = f("COD_MER").AsString();
    i.nome = f("NOM_MER").AsString();
    i.un = f("UNI_MER").AsString();
    i.ncm = ncmDe(f("NCM_PRODUTO").AsString());
    i.qtd = f("QTD_TOTAL").AsDecimal();
    i.liquido = r2(f("SUB_TOT").AsDecimal());
    i.ipi = r2(f("VLR_IPI").AsDecimal());
    i.aliIpi = f("P_IPI").AsDecimal();
    return i;
}

void produto75(Coleta& c, const QString& cod, const QString& nome, const QString& un, const QString& ncm, const Decimal& aliIpi,
               const Decimal& aliIcm)
{
    auto it = c.p75.find(cod);
    if (it != c.p75.end()) {
        if (it->second.ncm.isEmpty()) it->second.ncm = ncm;
        return;
    }
    Prod75 p;
    p.nome = nome;
    p.un = un;
    p.ncm = ncm;
    p.aliIpi = aliIpi;
    p.aliIcm = aliIcm;
    c.p75[cod] = p;
}

// Records 50, 54 and 75 of a note. A document that is no sale (cancelled, denied, voided) is
// one record 50 with its identity, no value and no item; a normal one has a record 50 per CFOP
// and rate whose totals add up to the note's, and a record 54 per CFOP and product.
void registraNota(Coleta& c, const NotaLida& n, bool declaraIpi)
{
    if (n.itens.empty() && n.situacao == QLatin1String("N")) return;
    Doc50 base;
    base.cnpj = n.cnpj;
    base.ie = n.ie;
    base.data = n.data;
    base.uf = n.uf;
    base.modelo = n.modelo;
    base.serie = n.serie;
    base.numero = n.numero;
    base.tipo = n.tipo;
    base.situacao = n.situacao;
    if (n.situacao != QLatin1String("N")) {
        base.cfop = n.itens.empty() ? (n.tipo == QLatin1String("T") ? QStringLiteral("1102") : QStringLiteral("5102")) : n.itens.front().cfop;
        c.d50.push_back(base);
        return;
    }
    const int doc = int(c.d50.size()) + 1;
    const size_t primeiro50 = c.d50.size(), primeiro54 = c.d54.size();
    std::map<std::pair<QString, Decimal>, size_t> grupos;
    std::map<std::pair<QString, QString>, size_t> itens54;
    int numeroItem = 1;
    // A record 54 of this note: its identity, CFOP, situation and item number.
    const auto novo54 = [&](const QString& cfop, const QString& cst, int item) {
        Item54 e;
        e.doc = doc;
        e.cnpj = n.cnpj;
        e.modelo = n.modelo;
        e.serie = n.serie;
        e.numero = n.numero;
        e.cfop = cfop;
        e.cst = cst;
        e.item = item;
        return e;
    };
    for (const ItemLido& i : n.itens) {
        auto g = grupos.find({i.cfop, i.aliq});
        if (g == grupos.end()) {
            Doc50 d = base;
            d.cfop = i.cfop;
            d.aliq = i.aliq;
            c.d50.push_back(d);
            g = grupos.emplace(std::make_pair(i.cfop, i.aliq), c.d50.size() - 1).first;
        }
        Doc50& d = c.d50[g->second];
        d.total += i.liquido + i.st + i.ipi;
        d.base += i.base;
        d.icms += i.icms;
        if (i.isenta) d.isenta += i.liquido;
        auto j = itens54.find({i.cfop, i.codPro});
        if (j == itens54.end()) {
            Item54 e = novo54(i.cfop, i.cst, numeroItem++);
            e.codPro = i.codPro;
            e.aliq = i.aliq;
            c.d54.push_back(e);
            j = itens54.emplace(std::make_pair(i.cfop, i.codPro), c.d54.size() - 1).first;
        }
        Item54& e = c.d54[j->second];
        e.qtd += i.qtd;
        e.bruto += i.bruto;
        e.desconto += i.desconto;
        e.base += i.base;
        e.baseSt += i.baseSt;
        e.ipi += i.ipi;
        produto75(c, i.codPro, i.nome, i.un, i.ncm, i.aliIpi, i.aliq);
        if (ncmDe(c.p75[i.codPro].ncm).isEmpty()) c.semNcm[i.codPro] = i.nome.trimmed();
        else c.semNcm.erase(i.codPro);
    }
    // The header's expenses and discount belong to the note's total: on its first record 50,
    // and in records 54 as the manual's items 991 (freight), 992 (insurance) and 999 (other
    // expenses); the header's discount on its first item.
    Doc50& primeiro = c.d50[primeiro50];
    primeiro.total += n.frete + n.seguro + n.outras - n.desconto;
    c.d54[primeiro54].desconto += n.desconto;
    const std::pair<int, Decimal> despesas[] = {{991, n.frete}, {992, n.seguro}, {999, n.outras}};
    for (const auto& [codigo, valor] : despesas) {
        if (valor <= Decimal()) continue;
        Item54 e = novo54(primeiro.cfop, c.d54[primeiro54].cst, codigo);
        e.desconto = valor;
        c.d54.push_back(e);
    }
    // The books' split of each record: what is neither taxed nor exempt is "outras".
    for (size_t k = primeiro50; k < c.d50.size(); ++k) {
        Doc50& d = c.d50[k];
        d.total = r2(d.total);
        d.base = r2(d.base);
        d.icms = r2(d.icms);
        d.isenta = r2(d.isenta);
        d.outras = std::max(Decimal(), d.total - d.base - d.isenta);
    }
    // Records 51 and 53 by CFOP, as record 50 groups the note (its rates summed): the IPI of a
    // note that carries it, for an IPI taxpayer's file, and the ST of a note that charges it.
    const auto despesasDoCfop = [&](const QString& cfop) {
        return cfop == primeiro.cfop ? n.frete + n.seguro + n.outras : Decimal();
    };
    Decimal ipiDaNota, stDaNota;
    for (const ItemLido& i : n.itens) {
        ipiDaNota += i.ipi;
        stDaNota += i.st + i.baseSt;
    }
    std::map<QString, size_t> por51, por53;
    for (size_t k = primeiro50; k < c.d50.size(); ++k) {
        const Doc50& d = c.d50[k];
        if (declaraIpi && ipiDaNota > Decimal() && !por51.count(d.cfop)) {
            Doc51 r{d.cnpj, d.ie, d.data, d.uf, d.serie, d.cfop, d.situacao, d.numero, {}, {}, {}, {}};
            por51[d.cfop] = c.d51.size();
            c.d51.push_back(r);
        }
        if (declaraIpi && ipiDaNota > Decimal()) c.d51[por51[d.cfop]].total += d.total;
        if (stDaNota > Decimal() && !por53.count(d.cfop)) {
            Doc53 r{d.cnpj, d.ie, d.data, d.uf, d.modelo, d.serie, d.cfop, d.tipo, d.situacao, d.numero, {}, {}, despesasDoCfop(d.cfop)};
            por53[d.cfop] = c.d53.size();
            c.d53.push_back(r);
        }
    }
    for (const ItemLido& i : n.itens) {
        if (auto k = por51.find(i.cfop); k != por51.end()) {
            Doc51& r = c.d51[k->second];
            r.ipi += i.ipi;
            // An item without IPI is the book's "isentas ou não tributadas" of the IPI.
            if (i.ipi.isZero()) r.isenta += i.liquido;
        }
        if (auto k = por53.find(i.cfop); k != por53.end()) {
            c.d53[k->second].baseSt += i.baseSt;
            c.d53[k->second].st += i.st;
        }
    }
    // What is neither the taxed value, its IPI nor exempt (the expenses, the ST) is "outras".
    for (auto& [cfop, k] : por51) {
        Doc51& r = c.d51[k];
        Decimal tributado;
        for (const ItemLido& i : n.itens)
            if (i.cfop == cfop && !i.ipi.isZero()) tributado += i.liquido;
        r.total = r2(r.total);
        r.ipi = r2(r.ipi);
        r.isenta = r2(r.isenta);
        r.outras = std::max(Decimal(), r.total - r2(tributado) - r.ipi - r.isenta);
    }
    for (auto& [cfop, k] : por53) {
        c.d53[k].baseSt = r2(c.d53[k].baseSt);
        c.d53[k].st = r2(c.d53[k].st);
        c.d53[k].despesas = r2(c.d53[k].despesas);
    }
}

} // namespace

SituacaoNfe situacaoNfe(int status, int resultado)
{
    // The EFD's rule, so both files of a month declare a document alike.
    switch (vk::efd::situacaoEletronica(status, resultado)) {
    case vk::efd::SituacaoEletronica::Autorizado: return SituacaoNfe::Autorizada;
    case vk::efd::SituacaoEletronica::Cancelado: return SituacaoNfe::Cancelada;
    case vk::efd::SituacaoEletronica::Denegado: return SituacaoNfe::Denegada;
    case vk::efd::SituacaoEletronica::Inutilizado: return SituacaoNfe::Inutilizada;
    case vk::efd::SituacaoEletronica::NaoAutorizado: break;
    }
    return SituacaoNfe::NaoAutorizada;
}

QString cstSintegra(const QString& cstItem)
{
    const QString d = SoNumeros(cstItem.left(5));
    if (d.size() < 4) return (QStringLiteral("000") + d).right(3);
    // The CST of the treatment each CSOSN stands for.
    static const std::map<int, const char*> correspondente{{101, "00"}, {102, "00"}, {103, "40"}, {201, "10"}, {202, "10"},
                                                            {203, "30"}, {300, "41"}, {400, "41"}, {500, "60"}, {900, "90"}};
    const auto it = correspondente.find(d.mid(1).toInt());
    return d.left(1) + QString::fromLatin1(it == correspondente.end() ? "90" : it->second);
}

namespace {

// The state of an own NF-e: the best of its rows of its series (a number may have a row per
// branch), or of any series when none has its own (the series of the NF-e set apart from the
// note's by the settings).
SituacaoNfe estadoDaNfe(vk::db::Query& q, qint64 numero, const QString& serie)
{
    q.Close();
    q.setParams({{QStringLiteral("n"), numero}});
    SituacaoNfe melhor = SituacaoNfe::NaoAutorizada, outraSerie = SituacaoNfe::NaoAutorizada;
    bool daSerie = false;
    const auto peso = [](SituacaoNfe s) {
        switch (s) {
        case SituacaoNfe::Autorizada: return 4;
        case SituacaoNfe::Cancelada: return 3;
        case SituacaoNfe::Inutilizada: return 2;
        case SituacaoNfe::Denegada: return 1;
        default: return 0;
        }
    };
    for (q.Open(); !q.Eof(); q.Next()) {
        const SituacaoNfe s =
            situacaoNfe(q.FieldByName(QStringLiteral("STATUS_NFE")).AsInteger(), q.FieldByName(QStringLiteral("RESULTADO")).AsInteger());
        const bool mesma = SoNumeros(q.FieldByName(QStringLiteral("SERIE_NOTA")).AsString()).toInt() == SoNumeros(serie).toInt();
        SituacaoNfe& alvo = mesma ? melhor : outraSerie;
        daSerie = daSerie || mesma;
        if (peso(s) > peso(alvo)) alvo = s;
    }
    q.Close();
    return daSerie ? melhor : outraSerie;
}

QString situacaoDoArquivo(SituacaoNfe s)
{
    switch (s) {
    case SituacaoNfe::Cancelada: return QStringLiteral("S");
    case SituacaoNfe::Denegada: return QStringLiteral("2");
    case SituacaoNfe::Inutilizada: return QStringLiteral("4");
    default: return QStringLiteral("N");
    }
}

void GeraVenda(RecordApi& app, RecordApi& receber, RecordApi& fiscal, const PedidoSintegra& p, Coleta& c, QStringList& semCliente)
{
    vk::db::Query notas(app.mainDb,
                        QStringLiteral("Select * from NOTA_FISCAL where nro_nota>0 and Data_emi>=:ini and Data_Emi<=:fim order by Data_emi, nro_nota"),
                        {{QStringLiteral("ini"), p.inicio}, {QStringLiteral("fim"), p.fim}}, &app.mainTx);
    vk::db::Query cliente(receber.mainDb, &receber.mainTx);
    cliente.setSql(QStringLiteral("Select TIPOCLI, CPF, CNPJ, IE, UF from CLIENTES where CODIGO = :c"));
    vk::db::Query estado(fiscal.mainDb, &fiscal.mainTx);
    estado.setSql(QStringLiteral("Select SERIE_NOTA, STATUS_NFE, RESULTADO from DANFENFE where MODELO_NF = 55 and NRO_NOTA = :n"));
    vk::db::Query itens(app.mainDb, &app.mainTx);
    itens.setSql(QStringLiteral("Select i.*, m.NOM_MER, m.UNI_MER, m.COD_NCM as NCM_PRODUTO from ITENS_NOTA i join MERCADORIAS m on i.cod_mer = m.Cod_red "
                                "where i.nro_ven = :v and i.integrador = :g order by i.nro_item"));
    for (notas.Open(); !notas.Eof(); notas.Next()) {
        const auto h = [&notas](const char* nome) { return notas.FieldByName(QLatin1String(nome)); };
        // NF-e ("1") and the printed form ("2", "4"); service notes are no ICMS document.
        const QString tipoImp = h("TIPO_IMP_NOTA").AsString().trimmed();
        const bool nfe = tipoImp == QLatin1String("1");
        if (!nfe && tipoImp != QLatin1String("2") && tipoImp != QLatin1String("4")) continue;
        NotaLida n;
        n.numero = h("NRO_NOTA").AsInteger();
        n.serie = h("SERIE_NFE").AsString().trimmed();
        if (nfe) {
            const SituacaoNfe s = estadoDaNfe(estado, n.numero, n.serie);
            // A note the authority never authorised is no document of the shop.
            if (s == SituacaoNfe::NaoAutorizada) continue;
            n.situacao = situacaoDoArquivo(s);
        }
        cliente.Close();
        cliente.setParams({{QStringLiteral("c"), h("COD_CLI").value()}});
        cliente.Open();
        if (cliente.Eof() && n.situacao == QLatin1String("N")) {
            semCliente << QStringLiteral("Nota ") + h("NRO_NOTA").AsString();
            continue;
        }
        const auto cli = [&cliente](const char* nome) { return cliente.Eof() ? QString() : cliente.FieldByName(QLatin1String(nome)).AsString(); };
        n.cnpj = docDoParticipante(cli("CNPJ"), cli("CPF"), cli("TIPOCLI") == QLatin1String("J"));
        n.ie = ieDoParticipante(cli("IE"));
        n.data = data8(h("DATA_EMI").AsDate());
        n.uf = cliente.Eof() ? p.uf : cli("UF");
        n.modelo = nfe ? QStringLiteral("55") : QStringLiteral("01");
        // Every note of this table is the shop's own issue, an entry (a return) as much as a sale.
        n.tipo = QStringLiteral("P");
        n.frete = h("VLR_FRE").AsDecimal();
        n.seguro = h("VLR_SEG").AsDecimal();
        n.outras = h("VLR_OUT").AsDecimal();
        itens.Close();
        itens.setParams({{QStringLiteral("v"), h("NRO_VEN").value()}, {QStringLiteral("g"), h("INTEGRADOR").value()}});
        for (itens.Open(); !itens.Eof(); itens.Next()) {
            const auto f = [&itens](const char* nome) { return itens.FieldByName(QLatin1String(nome)); };
            ItemLido i = itemLido(itens);
            const int s = situacaoIcms(f("CST_ITEM").AsString());
            i.desconto = r2(f("VLR_DESC").AsDecimal());
            i.bruto = i.liquido + i.desconto; // the line before its discount
            // Own ICMS as the EFD declares it: taxed situations with a value, never under the
            // Simples Nacional nor on an entry for resale under ST.
            if (!p.simples && !entradaComSubstituicao(i.cfop) && umDe(s, {0, 10, 20, 51, 90}) && f("VLR_ICMS").AsDecimal() > Decimal()) {
                i.base = r2(f("BASE_ICMS").AsDecimal());
                i.icms = r2(f("VLR_ICMS").AsDecimal());
                i.aliq = r2(f("P_ICMS").AsDecimal());
            }
            i.isenta = i.icms.isZero() && isentaOuNaoTributada(s);
            i.baseSt = r2(f("BASE_ICMS_ST").AsDecimal());
            if (cobraSubstituicao(s)) i.st = r2(f("VLR_ICMS_ST").AsDecimal() + f("VLR_FCP_ST").AsDecimal());
            n.itens.push_back(i);
        }
        registraNota(c, n, true);
    }
    itens.Close();
    estado.Close();
    cliente.Close();
    notas.Close();
}

void GeraCompra(RecordApi& app, const PedidoSintegra& p, Coleta& c)
{
    vk::db::Query compras(app.mainDb,
                          QStringLiteral("Select c.*, f.CNPJ, f.CPF_FOR, f.IE, f.UF_CIDADE from COMPRAS c join FORNECEDORES f on c.cod_for = f.codigo "
                                         "where c.entrada_pedido = 'F' and c.Data_ent>=:ini and c.Data_Ent<=:fim order by c.Data_emi, c.nro_not"),
                          {{QStringLiteral("ini"), p.inicio}, {QStringLiteral("fim"), p.fim}}, &app.mainTx);
    vk::db::Query itens(app.mainDb, &app.mainTx);
    itens.setSql(QStringLiteral("Select i.*, m.NOM_MER, m.UNI_MER, m.COD_NCM as NCM_PRODUTO from ITENSCOMPRA i join MERCADORIAS m on i.cod_mer = m.Cod_red "
                                "where i.cod_for = :f and i.nro_not = :n and i.integrador = :g order by i.nro_item"));
    for (compras.Open(); !compras.Eof(); compras.Next()) {
        const auto h = [&compras](const char* nome) { return compras.FieldByName(QLatin1String(nome)); };
        NotaLida n;
        n.numero = -h("NRO_NOT").value().toLongLong();
        const QString cnpj = SoNumeros(h("CNPJ").AsString());
        n.cnpj = cnpj.isEmpty() ? docDoParticipante(QString(), h("CPF_FOR").AsString(), false) : texto(cnpj, 14);
        n.ie = ieDoParticipante(h("IE").AsString());
        n.data = data8(h("DATA_ENT").AsDate());
        n.uf = h("UF_CIDADE").AsString();
        n.modelo = h("E_NFE").AsString() == QLatin1String("T") ? QStringLiteral("55") : QStringLiteral("01");
        n.serie = h("SERIE").AsString().trimmed();
        n.tipo = QStringLiteral("T");
        n.frete = h("VLR_FRE").AsDecimal();
        n.seguro = h("VLR_SEG").AsDecimal();
        n.outras = h("VLR_OUT").AsDecimal();
        n.desconto = h("VLR_DES").AsDecimal();
        itens.Close();
        itens.setParams({{QStringLiteral("f"), h("COD_FOR").value()},
                         {QStringLiteral("n"), h("NRO_NOT").value()},
                         {QStringLiteral("g"), h("INTEGRADOR").value()}});
        for (itens.Open(); !itens.Eof(); itens.Next()) {
            const auto f = [&itens](const char* nome) { return itens.FieldByName(QLatin1String(nome)); };
            ItemLido i = itemLido(itens);
            // The entry's CFOP, as the EFD takes it: 1 from inside the company's state, 2 from
            // another one (3, abroad, kept).
            if (!i.cfop.isEmpty() && i.cfop.at(0) != QLatin1Char('3')) i.cfop[0] = n.uf == p.uf ? QLatin1Char('1') : QLatin1Char('2');
            const int s = situacaoIcms(f("CST_ITEM").AsString());
            if (i.ncm.isEmpty()) i.ncm = ncmDe(f("COD_NCM").AsString());
            // DESCONTO is a percentage of the line.
            i.desconto = r2(PorCento(f("VLR_UNI").AsDecimal() * i.qtd, f("DESCONTO").AsDecimal()));
            i.bruto = i.liquido + i.desconto;
            const Decimal pIcms = f("P_ICMS").AsDecimal();
            // The credit as the EFD takes it: taxed situations with a value, or the Simples
            // supplier's credit rate; none under the Simples Nacional nor for resale under ST.
            if (!p.simples && !entradaComSubstituicao(i.cfop)) {
                if (umDe(s, {0, 20, 51, 90}) && f("VLR_ICMS").AsDecimal() > Decimal()) {
                    i.base = r2(f("BC_ICMS").AsDecimal());
                    i.icms = r2(f("VLR_ICMS").AsDecimal());
                    i.aliq = r2(pIcms);
                } else if (s == 101 && pIcms > Decimal()) {
                    i.base = i.liquido;
                    i.icms = r2(PorCento(i.liquido, pIcms));
                    i.aliq = r2(pIcms);
                }
            }
            i.isenta = i.icms.isZero() && isentaOuNaoTributada(s);
            i.baseSt = r2(f("BC_ICMS_ST").AsDecimal());
            if (cobraSubstituicao(s)) i.st = r2(f("VLR_ICMS_ST").AsDecimal());
            n.itens.push_back(i);
        }
        registraNota(c, n, p.contribuinteIpi);
    }
    itens.Close();
    compras.Close();
}

// Records 70 of the period's transport documents taken (the freights typed for the EFD, CT-e
// and the older bills of lading), dated when the service was used. The carrier's IE and state
// come from its supplier register.
QStringList registros70(RecordApi& app, RecordApi& fiscal, const PedidoSintegra& p)
{
    QStringList out;
    vk::db::Query fretes(fiscal.mainDb,
                         QStringLiteral("Select * from EFDPC_D100 where tipo_doc = 'FRETE' and dt_a_p>=:ini and dt_a_p<=:fim order by DT_A_P, NRO_DOC"),
                         {{QStringLiteral("ini"), p.inicio}, {QStringLiteral("fim"), p.fim}}, &fiscal.mainTx);
    vk::db::Query fornecedor(app.mainDb, &app.mainTx);
    fornecedor.setSql(QStringLiteral("Select CNPJ, CPF_FOR, IE, UF_CIDADE from FORNECEDORES where CODIGO = :c"));
    for (fretes.Open(); !fretes.Eof(); fretes.Next()) {
        const auto f = [&fretes](const char* nome) { return fretes.FieldByName(QLatin1String(nome)); };
        fornecedor.Close();
        fornecedor.setParams({{QStringLiteral("c"), f("COD_PART").value()}});
        fornecedor.Open();
        const auto forn = [&fornecedor](const char* nome) { return fornecedor.Eof() ? QString() : fornecedor.FieldByName(QLatin1String(nome)).AsString(); };
        const QString doc = SoNumeros(f("CNPJ_PART").AsString());
        const QString cnpj = doc.size() > 11 ? texto(doc, 14) : docDoParticipante(QString(), doc.isEmpty() ? forn("CPF_FOR") : doc, false);
        // The EFD's situation: 00 regular, 01 and 03 late (E, X), 02 cancelled, 04 denied, 05 voided.
        static const std::map<QString, QString> situacoes{{QStringLiteral("00"), QStringLiteral("N")}, {QStringLiteral("01"), QStringLiteral("E")},
                                                          {QStringLiteral("02"), QStringLiteral("S")}, {QStringLiteral("03"), QStringLiteral("X")},
                                                          {QStringLiteral("04"), QStringLiteral("2")}, {QStringLiteral("05"), QStringLiteral("4")}};
        const auto sit = situacoes.find(PreencheZeros(SoNumeros(f("COD_SIT").AsString()).toInt(), 2));
        const QString situacao = sit == situacoes.end() ? QStringLiteral("N") : sit->second;
        const bool comValores = situacao == QLatin1String("N") || situacao == QLatin1String("E");
        const Decimal total = comValores ? r2(f("VL_DOC").AsDecimal()) : Decimal();
        const Decimal base = comValores ? r2(f("VL_BC_ICMS").AsDecimal()) : Decimal();
        const Decimal icms = comValores ? r2(f("VL_ICMS").AsDecimal()) : Decimal();
        const Decimal isenta = comValores ? r2(f("VL_NT_ICMS").AsDecimal()) : Decimal();
        // The series in one character and the sub-series in two: a longer series goes on into them.
        const QString serie = QString::number(SoNumeros(f("SERIE").AsString()).toInt());
        // The EFD's freight codes (0 the sender, CIF; 1 the receiver, FOB) in the manual's
        // (1 CIF, 2 FOB, 0 other).
        const QString indFrt = f("IND_FRT").AsString().trimmed();
        const QString frete = indFrt == QLatin1String("0") ? QStringLiteral("1") : indFrt == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("0");
        out << QStringLiteral("70") + cnpj + ieDoParticipante(forn("IE")) + data8(f("DT_A_P").AsDate()) + texto(forn("UF_CIDADE"), 2) +
                   texto(SoNumeros(f("COD_MOD").AsString()), 2) + texto(serie, 3) + zeros(f("NRO_DOC").value().toLongLong() % 1000000, 6) +
                   texto(SoNumeros(f("CFOP").AsString()), 4) + numeroSintegra(total, 2, 13) + numeroSintegra(base, 2, 14) +
                   numeroSintegra(icms, 2, 14) + numeroSintegra(isenta, 2, 14) +
                   numeroSintegra(std::max(Decimal(), total - base - isenta), 2, 14) + frete + situacao;
    }
    fornecedor.Close();
    fretes.Close();
    return out;
}

QString linha60A(const QString& inicio, const QString& situacao, const Decimal& valor)
{
    return QStringLiteral("60A") + inicio + situacao + numeroSintegra(valor, 2, 12) + QString(79, QLatin1Char(' '));
}

// Records 60 of the period's reductions; fills the products' coupon sums.
void registros60(RecordApi& app, const PedidoSintegra& p, Coleta& c, QStringList& out)
{
    std::map<int, Decimal> aliquotas;
    {
        vk::db::Query a(app.mainDb, QStringLiteral("Select COD_PROG, ALIQUOTA from ALIQUOTAS"), {}, &app.mainTx);
        for (a.Open(); !a.Eof(); a.Next()) aliquotas[a.value(0).toInt()] = a.FieldByName(QStringLiteral("ALIQUOTA")).AsDecimal();
    }
    vk::db::Query z(app.mainDb, QStringLiteral("Select * from REDUCAOZ where Data>=:ini and Data<=:fim order by Data, Nro_ordem"),
                    {{QStringLiteral("ini"), p.inicio}, {QStringLiteral("fim"), p.fim}}, &app.mainTx);
    vk::db::Query itens(app.mainDb, &app.mainTx);
    itens.setSql(QStringLiteral("Select i.*, m.NOM_MER, m.UNI_MER, m.COD_NCM as NCM_PRODUTO from ITENSCUPOM i join MERCADORIAS m on i.cod_mer = m.Cod_red "
                                "join CUPOM_FISCAL c on c.nro_cupom = i.nro_cupom and c.nro_cx = i.nro_cx and c.data_cupom = i.data_cupom "
                                "and c.modelo_ecf = 'MFD' where i.Data_Cupom = :d and i.nro_cx = :cx order by i.nro_cupom, i.nro_item"));
    for (z.Open(); !z.Eof(); z.Next()) {
        const auto f = [&z](const QString& n) { return z.FieldByName(n); };
        const QString dia = data8(f(QStringLiteral("DATA")).AsDate());
        const QString serie = texto(f(QStringLiteral("NRO_SERIE")).AsString(), 20);
        const QString modelo = texto(f(QStringLiteral("MODELO")).AsString(), 2);
        out << QStringLiteral("60M") + dia + serie + zeros(f(QStringLiteral("NRO_ORDEM")).AsInteger(), 3) + modelo +
                   zeros(f(QStringLiteral("NRO_COO_IN")).AsInteger(), 6) + zeros(f(QStringLiteral("NRO_COO_FIM")).AsInteger(), 6) +
                   zeros(f(QStringLiteral("NRO_RDZ")).AsInteger(), 6) + zeros(f(QStringLiteral("CON_REIN")).AsInteger(), 3) +
                   numeroSintegra(f(QStringLiteral("VLR_VEN_BRU")).AsDecimal(), 2, 16) +
                   numeroSintegra(f(QStringLiteral("VLR_TOT_GER")).AsDecimal(), 2, 16) + QString(37, QLatin1Char(' '));
        const QString inicio = dia + serie;
        for (int s = 1; s <= 10; ++s) {
            const QString n = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
            const Decimal v = f(QStringLiteral("VLR_T") + n).AsDecimal();
            if (v > 0) out << linha60A(inicio, numeroSintegra(f(QStringLiteral("ALI_T") + n).AsDecimal(), 2, 4), v);
        }
        const std::pair<const char*, const char*> outros[] = {
            {"F   ", "VLR_SUBST"}, {"I   ", "VLR_ISENTA"}, {"N   ", "VLR_NAOTRIB"}, {"CANC", "VLR_CANCEL"}, {"DESC", "VLR_DESC"}};
        for (const auto& [sit, col] : outros)
            if (const Decimal v = f(QLatin1String(col)).AsDecimal(); v > 0) out << linha60A(inicio, QLatin1String(sit), v);
        itens.Close();
        itens.setParams({{QStringLiteral("d"), f(QStringLiteral("DATA")).AsDate()}, {QStringLiteral("cx"), f(QStringLiteral("NRO_ORDEM")).AsInteger()}});
        qint64 cupomAtual = -1;
        int ordem = 0;
        for (itens.Open(); !itens.Eof(); itens.Next()) {
            const auto g = [&itens](const char* n) { return itens.FieldByName(QLatin1String(n)); };
            const Decimal vlrUni = g("VLR_UNI").AsDecimal(), qtd = g("QTD_VEN").AsDecimal(), sub = g("SUB_TOT").AsDecimal();
            if (g("COD_MER").AsInteger() <= 0 || vlrUni <= 0) continue;
            const int codigo = g("ALIQUOTA").AsInteger();
            QString situacao;
            Decimal base, icms, aliq;
            if (codigo == 16) situacao = QStringLiteral("F   ");
            else if (codigo == 17) situacao = QStringLiteral("I   ");
            else if (codigo == 18) situacao = QStringLiteral("N   ");
            else {
                aliq = aliquotas.count(codigo) ? aliquotas[codigo] : Decimal(0);
                situacao = numeroSintegra(aliq, 2, 4);
                base = sub;
                icms = PorCento(sub, aliq);
            }
            const qint64 cupom = g("NRO_CUPOM").value().toLongLong();
            ordem = cupom == cupomAtual ? ordem + 1 : 1;
            cupomAtual = cupom;
            const QString cod = g("COD_MER").AsString();
            if (!p.registroR)
                out << QStringLiteral("60I") + inicio + modelo + zeros(cupom, 6) + zeros(ordem, 3) + texto(cod, 14) +
                           inteiroSintegra(qtd * Decimal(1000), 13) + inteiroSintegra(vlrUni * Decimal(1000), 13) +
                           numeroSintegra(base, 2, 12) + situacao + numeroSintegra(icms, 2, 12) + QString(16, QLatin1Char(' '));
            produto75(c, cod, g("NOM_MER").AsString(), g("UNI_MER").AsString(), ncmDe(g("NCM_PRODUTO").AsString()), Decimal(0), aliq);
            if (ncmDe(c.p75[cod].ncm).isEmpty()) c.semNcm[cod] = g("NOM_MER").AsString().trimmed();
            Prod75& pr = c.p75[cod];
            pr.qtdCf = r2(pr.qtdCf + qtd);
            pr.subCf = r2(pr.subCf + sub);
            pr.situacaoCf = situacao;
        }
    }
    itens.Close();
    z.Close();
}

} // namespace

QString numeroSintegra(const vk::Decimal& valor, int casas, int largura)
{
    Decimal fator(1);
    for (int i = 0; i < casas; ++i) fator = fator * Decimal(10);
    const qint64 inteiro = ArredondaCasas(2, valor * fator).toInt64(vk::Rounding::TowardZero);
    return zeros(inteiro, largura);
}

QString inteiroSintegra(const vk::Decimal& valor, int largura) { return zeros(ArredondaCasas(0, valor).toInt64(), largura); }

QString textoSintegra(const QString& t)
{
    QString r;
    r.reserve(t.size());
    for (const QChar ch : t) {
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
            r += ch;
            continue;
        }
        // The letter under the accent ("ã" decomposes to "a" and the tilde).
        const QString d = QString(ch).normalized(QString::NormalizationForm_KD);
        const QChar base = d.isEmpty() ? QChar() : d.front();
        r += base.unicode() >= 0x20 && base.unicode() < 0x7F ? base : QChar(u' ');
    }
    return r;
}

QString nomeArquivoSintegra(const QDate& inicio, const QDate& fim)
{
    return QStringLiteral("Sintegra_VKQ_") + inicio.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("_a_") +
           fim.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".TXT");
}

ArquivoGerado montaSintegra(RecordApi& app, RecordApi& receber, RecordApi& fiscal, const PedidoSintegra& p)
{
    ArquivoGerado r;
    QStringList& out = r.linhas;
    const QString ini = data8(p.inicio), fim = data8(p.fim);
    const QString fone = (QString(12, QLatin1Char('0')) + SoNumeros(p.fone).left(12)).right(12);
    const QString fax = (QString(10, QLatin1Char('0')) + SoNumeros(p.fax).left(10)).right(10);
    out << QStringLiteral("10") + texto(SoNumeros(p.cnpj), 14) + texto(SoNumeros(p.ie), 14) + texto(p.nome, 35) + texto(p.cidade, 30) +
               texto(p.uf, 2) + fax + ini + fim + QStringLiteral("33") + texto(p.finalidade, 1);
    // The number has five digits: a longer one is not cut (another address) but goes whole at the
    // head of the complement, the number field left at zero as for a place without one.
    const QString numero = SoNumeros(p.numero);
    const bool numeroCabe = numero.size() <= 5;
    const QString complemento = numeroCabe ? p.complemento : (QStringLiteral("N ") + numero + QLatin1Char(' ') + p.complemento).trimmed();
    out << QStringLiteral("11") + texto(p.logradouro, 34) + zeros(numeroCabe ? numero.toLongLong() : 0, 5) + texto(complemento, 22) +
               texto(p.bairro, 15) + (QString(8, QLatin1Char('0')) + SoNumeros(p.cep).left(8)).right(8) + texto(p.contato, 28) + fone;
    Coleta c;
    if (p.notas) GeraVenda(app, receber, fiscal, p, c, r.semCliente);
    if (p.compras) GeraCompra(app, p, c);
    for (const Doc50& d : c.d50)
        out << QStringLiteral("50") + d.cnpj + d.ie + d.data + texto(d.uf, 2) + texto(d.modelo, 2) + texto(d.serie, 3) + zeros(d.numero, 6) +
                   texto(d.cfop, 4) + texto(d.tipo, 1) + numeroSintegra(d.total, 2, 13) + numeroSintegra(d.base, 2, 13) +
                   numeroSintegra(d.icms, 2, 13) + numeroSintegra(d.isenta, 2, 13) + numeroSintegra(d.outras, 2, 13) +
                   numeroSintegra(d.aliq, 2, 4) + texto(d.situacao, 1);
    for (const Doc51& d : c.d51)
        out << QStringLiteral("51") + d.cnpj + d.ie + d.data + texto(d.uf, 2) + texto(d.serie, 3) + zeros(d.numero, 6) + texto(d.cfop, 4) +
                   numeroSintegra(d.total, 2, 13) + numeroSintegra(d.ipi, 2, 13) + numeroSintegra(d.isenta, 2, 13) +
                   numeroSintegra(d.outras, 2, 13) + QString(20, QLatin1Char(' ')) + texto(d.situacao, 1);
    // Substitution (not an anticipation): the code of the anticipation left blank.
    for (const Doc53& d : c.d53)
        out << QStringLiteral("53") + d.cnpj + d.ie + d.data + texto(d.uf, 2) + texto(d.modelo, 2) + texto(d.serie, 3) + zeros(d.numero, 6) +
                   texto(d.cfop, 4) + texto(d.tipo, 1) + numeroSintegra(d.baseSt, 2, 13) + numeroSintegra(d.st, 2, 13) +
                   numeroSintegra(d.despesas, 2, 13) + texto(d.situacao, 1) + QString(30, QLatin1Char(' '));
    std::vector<Item54> itens = c.d54;
    std::stable_sort(itens.begin(), itens.end(), [](const Item54& a, const Item54& b) { return std::tie(a.doc, a.item) < std::tie(b.doc, b.item); });
    for (const Item54& e : itens)
        out << QStringLiteral("54") + e.cnpj + texto(e.modelo, 2) + texto(e.serie, 3) + zeros(e.numero, 6) + texto(e.cfop, 4) +
                   texto(e.cst, 3) + zeros(e.item, 3) + texto(e.codPro, 14) + numeroSintegra(e.qtd, 3, 11) +
                   numeroSintegra(e.bruto, 2, 12) + numeroSintegra(e.desconto, 2, 12) + numeroSintegra(e.base, 2, 12) +
                   numeroSintegra(e.baseSt, 2, 12) + numeroSintegra(e.ipi, 2, 12) + numeroSintegra(e.aliq, 2, 4);
    const int antes60 = out.size();
    if (p.cupom) registros60(app, p, c, out);
    if (p.registroR) {
        const QString mesAno = p.inicio.toString(QStringLiteral("MMyyyy"));
        for (const auto& [cod, pr] : c.p75) {
            if (pr.qtdCf <= 0) continue;
            // The coupons' situation: a rate is taxed (its base the value), F, I and N are not.
            const bool tributado = !pr.situacaoCf.isEmpty() && pr.situacaoCf.at(0).isDigit() && pr.situacaoCf != QLatin1String("0000");
            out << QStringLiteral("60R") + mesAno + texto(cod, 14) + inteiroSintegra(pr.qtdCf * Decimal(1000), 13) +
                       inteiroSintegra(pr.subCf * Decimal(100), 16) + inteiroSintegra(tributado ? pr.subCf * Decimal(100) : Decimal(0), 16) +
                       texto(pr.situacaoCf.isEmpty() ? QStringLiteral("N") : pr.situacaoCf, 4) + QString(54, QLatin1Char(' '));
        }
    }
    const int linhas60 = out.size() - antes60;
    const QStringList d70 = p.compras ? registros70(app, fiscal, p) : QStringList();
    out << d70;
    for (const auto& [cod, pr] : c.p75)
        out << QStringLiteral("75") + ini + fim + texto(cod, 14) + texto(pr.ncm, 8) + texto(pr.nome.trimmed(), 53) + texto(pr.un, 6) +
                   numeroSintegra(pr.aliIpi, 2, 5) + numeroSintegra(pr.aliIcm, 2, 4) + numeroSintegra(pr.red, 2, 5) +
                   numeroSintegra(pr.baseSt, 2, 13);
    const int total = int(c.d50.size() + c.d51.size() + c.d53.size() + c.d54.size() + c.p75.size()) + linhas60 + int(d70.size()) + 3;
    // A type and its count for each type the file holds (none for a type without records), then
    // "99" with every record.
    QString l90 = QStringLiteral("90") + texto(SoNumeros(p.cnpj), 14) + texto(SoNumeros(p.ie), 14);
    for (const auto& [tipo, quantos] : {std::pair<const char*, qint64>{"50", qint64(c.d50.size())}, {"51", qint64(c.d51.size())},
                                        {"53", qint64(c.d53.size())}, {"54", qint64(c.d54.size())}, {"60", qint64(linhas60)},
                                        {"70", qint64(d70.size())}, {"75", qint64(c.p75.size())}})
        if (quantos > 0) l90 += QLatin1String(tipo) + zeros(quantos, 8);
    l90 += QStringLiteral("99") + zeros(total, 8);
    out << texto(l90, 125) + QStringLiteral("1");
    for (QString& l : out) l = textoSintegra(l);
    for (const auto& [cod, nome] : c.semNcm) r.semNcm << cod + QStringLiteral(" - ") + nome;
    return r;
}

vk::Gravacao gravaArquivoSintegra(const QString& caminho, const QStringList& linhas)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return vk::Gravacao::falha(QStringLiteral("Não foi possível criar o arquivo ") + caminho + QStringLiteral(". Verifique a pasta e as permissões."));
    for (const QString& l : linhas) f.write(textoSintegra(l).toLatin1() + "\r\n");
    if (!f.commit())
        return vk::Gravacao::falha(QStringLiteral("Não foi possível gravar o arquivo ") + caminho +
                                   QStringLiteral(". O arquivo anterior foi mantido; verifique o espaço em disco e tente novamente."));
    return {};
}

} // namespace vk::sintegra
