#include "ArquivoSintegra.h"

#include <base/Windows1252.h>
#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <platform/db/Query.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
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

struct Doc50 {
    int doc = 0;
    QString cnpj, ie, data, uf, modelo, serie, cfop, tipo;
    qint64 numero = 0;
    Decimal total, base, icms, isenta, outras, aliq;
};
struct Item54 {
    int doc = 0, item = 0;
    QString cnpj, modelo, serie, cfop, cst, codPro;
    qint64 numero = 0;
    Decimal qtd, vlrPro, vlrDes, base, baseSt, ipi, aliq;
};
struct Prod75 {
    QString nome, un;
    Decimal aliIpi, aliIcm, red, baseSt, qtdCf, subCf;
};

// A note's identity: number (purchases negative), participant and series, so two suppliers'
// note 123, or two series, never merge.
using ChaveDoc = std::tuple<qint64, QString, QString>;

struct Coleta {
    std::vector<Doc50> d50;
    std::map<std::tuple<qint64, QString, QString, QString, QString>, size_t> idx50; // doc, rate, cfop
    std::vector<Item54> d54;
    std::map<std::tuple<qint64, QString, QString, QString, QString>, size_t> idx54; // doc, cfop, product
    std::map<QString, Prod75> p75;
    int contador = 1;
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

void produto75(Coleta& c, const QString& cod, const QString& nome, const QString& un, const Decimal& aliIpi, const Decimal& aliIcm)
{
    if (c.p75.count(cod)) return;
    Prod75 p;
    p.nome = nome;
    p.un = un;
    p.aliIpi = aliIpi;
    p.aliIcm = aliIcm;
    c.p75[cod] = p;
}

struct LinhaNota {
    qint64 numero;
    QString cnpj, ie, data, uf, modelo, serie, tipo;
};

void item(Coleta& c, const LinhaNota& n, int& itemNota, vk::db::Query& i, bool compra)
{
    const Decimal aliq = i.FieldByName(QStringLiteral("P_ICMS")).AsDecimal();
    const QString cfop = SoNumeros(i.FieldByName(QStringLiteral("CFOP_ITEM")).AsString()).left(4);
    const QString codPro = i.FieldByName(QStringLiteral("COD_MER")).AsString();
    const Decimal sub = i.FieldByName(QStringLiteral("SUB_TOT")).AsDecimal();
    const Decimal base = i.FieldByName(compra ? QStringLiteral("BC_ICMS") : QStringLiteral("BASE_ICMS")).AsDecimal();
    const Decimal icms = i.FieldByName(QStringLiteral("VLR_ICMS")).AsDecimal();
    const auto k50 = std::make_tuple(n.numero, n.cnpj, n.serie, aliq.toString(), cfop);
    auto it = c.idx50.find(k50);
    if (it == c.idx50.end()) {
        ++c.contador;
        Doc50 d;
        d.doc = c.contador;
        d.cnpj = n.cnpj;
        d.ie = n.ie;
        d.data = n.data;
        d.uf = n.uf;
        d.modelo = n.modelo;
        d.serie = n.serie;
        d.numero = n.numero;
        d.cfop = cfop;
        d.tipo = n.tipo;
        d.aliq = aliq;
        c.d50.push_back(d);
        it = c.idx50.emplace(k50, c.d50.size() - 1).first;
    }
    Doc50& d = c.d50[it->second];
    d.total = r2(d.total + sub);
    if (aliq > 0) {
        d.base = r2(d.base + base);
        d.icms = r2(d.icms + icms);
    } else {
        d.isenta = r2(d.isenta + sub);
    }
    const Decimal qtd = i.FieldByName(QStringLiteral("QTD_TOTAL")).AsDecimal();
    const Decimal des = compra ? r2(PorCento(i.FieldByName(QStringLiteral("VLR_UNI")).AsDecimal() * qtd,
                                             i.FieldByName(QStringLiteral("DESCONTO")).AsDecimal()))
                               : r2(i.FieldByName(QStringLiteral("VLR_DESC")).AsDecimal());
    const Decimal baseSt = r2(i.FieldByName(compra ? QStringLiteral("BC_ICMS_ST") : QStringLiteral("BASE_ICMS_ST")).AsDecimal());
    const Decimal ipi = compra ? i.FieldByName(QStringLiteral("VLR_IPI")).AsDecimal() : r2(i.FieldByName(QStringLiteral("VLR_IPI")).AsDecimal());
    const Decimal base54 = !compra || aliq > 0 ? r2(base) : Decimal(0);
    const auto k54 = std::make_tuple(n.numero, n.cnpj, n.serie, cfop, codPro);
    auto j = c.idx54.find(k54);
    if (j != c.idx54.end()) {
        Item54& e = c.d54[j->second];
        e.qtd = e.qtd + qtd;
        e.vlrPro = e.vlrPro + r2(sub);
        e.vlrDes = e.vlrDes + des;
        e.base = e.base + base54;
        e.baseSt = e.baseSt + baseSt;
        e.ipi = e.ipi + ipi;
    } else {
        Item54 e;
        e.doc = c.contador;
        e.cnpj = n.cnpj;
        e.modelo = n.modelo;
        e.serie = n.serie;
        e.numero = n.numero;
        e.cfop = cfop;
        e.cst = i.FieldByName(QStringLiteral("CST_ITEM")).AsString();
        e.item = itemNota++;
        e.codPro = codPro;
        e.qtd = qtd;
        e.vlrPro = r2(sub);
        e.vlrDes = des;
        e.base = base54;
        e.baseSt = baseSt;
        e.ipi = ipi;
        e.aliq = r2(aliq);
        c.d54.push_back(e);
        c.idx54.emplace(k54, c.d54.size() - 1);
    }
    produto75(c, codPro, i.FieldByName(QStringLiteral("NOM_MER")).AsString(), i.FieldByName(QStringLiteral("UNI_MER")).AsString(),
              i.FieldByName(QStringLiteral("P_IPI")).AsDecimal(), aliq);
}

void GeraVenda(RecordApi& app, RecordApi& receber, const PedidoSintegra& p, Coleta& c, QStringList& semCliente)
{
    vk::db::Query notas(app.mainDb,
                        QStringLiteral("Select * from NOTA_FISCAL where nro_nota>0 and Data_emi>=:ini and Data_Emi<=:fim order by Data_emi, nro_nota"),
                        {{QStringLiteral("ini"), p.inicio}, {QStringLiteral("fim"), p.fim}}, &app.mainTx);
    vk::db::Query cliente(receber.mainDb, &receber.mainTx);
    cliente.setSql(QStringLiteral("Select TIPOCLI, CPF, CNPJ, IE, UF from CLIENTES where CODIGO = :c"));
    vk::db::Query itens(app.mainDb, &app.mainTx);
    itens.setSql(QStringLiteral("Select i.*, m.NOM_MER, m.UNI_MER from ITENS_NOTA i join MERCADORIAS m on i.cod_mer = m.Cod_red "
                                "where i.nro_ven = :v and i.integrador = :g order by i.nro_item"));
    for (notas.Open(); !notas.Eof(); notas.Next()) {
        cliente.Close();
        cliente.setParams({{QStringLiteral("c"), notas.FieldByName(QStringLiteral("COD_CLI")).value()}});
        cliente.Open();
        if (cliente.Eof()) {
            semCliente << QStringLiteral("Nota ") + notas.FieldByName(QStringLiteral("NRO_NOTA")).AsString();
            continue;
        }
        LinhaNota n;
        n.numero = notas.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger();
        n.cnpj = docDoParticipante(cliente.FieldByName(QStringLiteral("CNPJ")).AsString(), cliente.FieldByName(QStringLiteral("CPF")).AsString(),
                                   cliente.FieldByName(QStringLiteral("TIPOCLI")).AsString() == QLatin1String("J"));
        n.ie = ieDoParticipante(cliente.FieldByName(QStringLiteral("IE")).AsString());
        n.data = data8(notas.FieldByName(QStringLiteral("DATA_EMI")).AsDate());
        n.uf = cliente.FieldByName(QStringLiteral("UF")).AsString();
        n.modelo = QStringLiteral("55");
        n.serie = notas.FieldByName(QStringLiteral("SERIE_NFE")).AsString();
        // Every note of this table is the shop's own issue, an entry (a return) as much as a sale.
        n.tipo = QStringLiteral("P");
        int itemNota = 1;
        itens.Close();
        itens.setParams({{QStringLiteral("v"), notas.FieldByName(QStringLiteral("NRO_VEN")).value()},
                         {QStringLiteral("g"), notas.FieldByName(QStringLiteral("INTEGRADOR")).value()}});
        for (itens.Open(); !itens.Eof(); itens.Next()) item(c, n, itemNota, itens, false);
    }
    itens.Close();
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
    itens.setSql(QStringLiteral("Select i.*, m.NOM_MER, m.UNI_MER from ITENSCOMPRA i join MERCADORIAS m on i.cod_mer = m.Cod_red "
                                "where i.cod_for = :f and i.nro_not = :n and i.integrador = :g order by i.nro_item"));
    for (compras.Open(); !compras.Eof(); compras.Next()) {
        LinhaNota n;
        n.numero = -compras.FieldByName(QStringLiteral("NRO_NOT")).value().toLongLong();
        const QString cnpj = SoNumeros(compras.FieldByName(QStringLiteral("CNPJ")).AsString());
        n.cnpj = cnpj.isEmpty() ? docDoParticipante(QString(), compras.FieldByName(QStringLiteral("CPF_FOR")).AsString(), false) : texto(cnpj, 14);
        n.ie = ieDoParticipante(compras.FieldByName(QStringLiteral("IE")).AsString());
        n.data = data8(compras.FieldByName(QStringLiteral("DATA_ENT")).AsDate());
        n.uf = compras.FieldByName(QStringLiteral("UF_CIDADE")).AsString();
        n.modelo = compras.FieldByName(QStringLiteral("E_NFE")).AsString() == QLatin1String("T") ? QStringLiteral("55") : QStringLiteral("01");
        n.serie = compras.FieldByName(QStringLiteral("SERIE")).AsString();
        n.tipo = QStringLiteral("T");
        int itemNota = 1;
        itens.Close();
        itens.setParams({{QStringLiteral("f"), compras.FieldByName(QStringLiteral("COD_FOR")).value()},
                         {QStringLiteral("n"), compras.FieldByName(QStringLiteral("NRO_NOT")).value()},
                         {QStringLiteral("g"), compras.FieldByName(QStringLiteral("INTEGRADOR")).value()}});
        for (itens.Open(); !itens.Eof(); itens.Next()) item(c, n, itemNota, itens, true);
    }
    itens.Close();
    compras.Close();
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
    itens.setSql(QStringLiteral("Select i.*, m.NOM_MER, m.UNI_MER from ITENSCUPOM i join MERCADORIAS m on i.cod_mer = m.Cod_red "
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
            auto pr = c.p75.find(cod);
            if (pr == c.p75.end()) {
                produto75(c, cod, g("NOM_MER").AsString(), g("UNI_MER").AsString(), Decimal(0), aliq);
                c.p75[cod].qtdCf = qtd;
                c.p75[cod].subCf = sub;
            } else {
                pr->second.qtdCf = r2(pr->second.qtdCf + qtd);
                pr->second.subCf = r2(pr->second.subCf + sub);
            }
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

QString nomeArquivoSintegra(const QDate& inicio, const QDate& fim)
{
    return QStringLiteral("Sintegra_VKQ_") + inicio.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("_a_") +
           fim.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".TXT");
}

ArquivoGerado montaSintegra(RecordApi& app, RecordApi& receber, const PedidoSintegra& p)
{
    ArquivoGerado r;
    QStringList& out = r.linhas;
    const QString ini = data8(p.inicio), fim = data8(p.fim);
    const QString fone = (QString(12, QLatin1Char('0')) + SoNumeros(p.fone).left(12)).right(12);
    const QString fax = (QString(10, QLatin1Char('0')) + SoNumeros(p.fax).left(10)).right(10);
    out << QStringLiteral("10") + texto(SoNumeros(p.cnpj), 14) + texto(SoNumeros(p.ie), 14) + texto(p.nome, 35) + texto(p.cidade, 30) +
               texto(p.uf, 2) + fax + ini + fim + QStringLiteral("33") + texto(p.finalidade, 1);
    out << QStringLiteral("11") + texto(p.logradouro, 34) + zeros(SoNumeros(p.numero).left(5).toLongLong(), 5) + texto(p.complemento, 22) +
               texto(p.bairro, 15) + (QString(8, QLatin1Char('0')) + SoNumeros(p.cep).left(8)).right(8) + texto(p.contato, 28) + fone;
    Coleta c;
    c.contador = 0;
    if (p.notas) GeraVenda(app, receber, p, c, r.semCliente);
    if (p.compras) GeraCompra(app, p, c);
    for (const Doc50& d : c.d50)
        out << QStringLiteral("50") + d.cnpj + d.ie + d.data + texto(d.uf, 2) + texto(d.modelo, 2) + texto(d.serie, 3) + zeros(d.numero, 6) +
                   texto(d.cfop, 4) + texto(d.tipo, 1) + numeroSintegra(d.total, 2, 13) + numeroSintegra(d.base, 2, 13) +
                   numeroSintegra(d.icms, 2, 13) + numeroSintegra(d.isenta, 2, 13) + numeroSintegra(d.outras, 2, 13) +
                   numeroSintegra(d.aliq, 2, 4) + QStringLiteral("N");
    std::vector<Item54> itens = c.d54;
    std::stable_sort(itens.begin(), itens.end(), [](const Item54& a, const Item54& b) { return std::tie(a.doc, a.item) < std::tie(b.doc, b.item); });
    for (const Item54& e : itens)
        out << QStringLiteral("54") + e.cnpj + texto(e.modelo, 2) + texto(e.serie, 3) + zeros(e.numero, 6) + texto(e.cfop, 4) +
                   (e.cst + QStringLiteral("000")).left(3) + zeros(e.item, 3) + texto(e.codPro, 14) + numeroSintegra(e.qtd, 3, 11) +
                   numeroSintegra(e.vlrPro, 2, 12) + numeroSintegra(e.vlrDes, 2, 12) + numeroSintegra(e.base, 2, 12) +
                   numeroSintegra(e.baseSt, 2, 12) + numeroSintegra(e.ipi, 2, 12) + numeroSintegra(e.aliq, 2, 4);
    const int antes60 = out.size();
    if (p.cupom) registros60(app, p, c, out);
    if (p.registroR) {
        const QString mesAno = p.inicio.toString(QStringLiteral("MMyyyy"));
        for (const auto& [cod, pr] : c.p75)
            if (pr.qtdCf > 0)
                out << QStringLiteral("60R") + mesAno + texto(cod, 14) + inteiroSintegra(pr.qtdCf * Decimal(1000), 13) +
                           inteiroSintegra(pr.subCf * Decimal(100), 16) + inteiroSintegra(pr.aliIcm > 0 ? pr.subCf * Decimal(100) : Decimal(0), 16) +
                           numeroSintegra(pr.aliIcm, 2, 4) + QString(54, QLatin1Char(' '));
    }
    const int linhas60 = out.size() - antes60;
    for (const auto& [cod, pr] : c.p75)
        out << QStringLiteral("75") + ini + fim + texto(cod, 14) + QString(8, QLatin1Char(' ')) + texto(pr.nome.trimmed(), 53) + texto(pr.un, 6) +
                   numeroSintegra(pr.aliIpi, 2, 5) + numeroSintegra(pr.aliIcm, 2, 4) + numeroSintegra(pr.red, 2, 5) +
                   numeroSintegra(pr.baseSt, 2, 13);
    const int total = int(c.d50.size() + c.d54.size() + c.p75.size()) + linhas60 + 3;
    QString l90 = QStringLiteral("90") + texto(SoNumeros(p.cnpj), 14) + texto(SoNumeros(p.ie), 14) + QStringLiteral("50") +
                  zeros(qint64(c.d50.size()), 8) + QStringLiteral("54") + zeros(qint64(c.d54.size()), 8) + QStringLiteral("60") +
                  zeros(linhas60, 8) + QStringLiteral("75") + zeros(qint64(c.p75.size()), 8) + QStringLiteral("99") + zeros(total, 8);
    out << texto(l90, 125) + QStringLiteral("1");
    return r;
}

vk::Gravacao gravaArquivoSintegra(const QString& caminho, const QStringList& linhas)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return vk::Gravacao::falha(QStringLiteral("Não foi possível criar o arquivo ") + caminho + QStringLiteral(". Verifique a pasta e as permissões."));
    for (const QString& l : linhas) {
        QString s = l;
        for (QChar& ch : s)
            if (!vk::texto::emWindows1252(QStringView(&ch, 1))) ch = QLatin1Char('?');
        f.write(vk::texto::emWindows1252(s).value_or(QByteArray()) + "\r\n");
    }
    if (!f.commit())
        return vk::Gravacao::falha(QStringLiteral("Não foi possível gravar o arquivo ") + caminho +
                                   QStringLiteral(". O arquivo anterior foi mantido; verifique o espaço em disco e tente novamente."));
    return {};
}

} // namespace vk::sintegra
