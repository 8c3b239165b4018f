// The MDF-e file for ACBrMonitor, and the value forms the emitters' files share.
#include "LayoutMdfe.h"

#include "EmissorTransporte.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <platform/db/Decimal.h>
#include <platform/db/Field.h>

#include <QDate>
#include <QRegularExpression>

namespace vk::cte {

namespace forma {

// Keeps only the characters 0 to 9, in their order, so "12.345-6" gives "123456" and a text with
// none gives an empty string. The comparison is with the ASCII range, so digits of other scripts
// are dropped too.
QString digitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

QString z(qint64 valor, int n)
{
    return PreencheZeros(valor, n);
}

QString d(const QVariant& valor, int decimais)
{
    const vk::Decimal v = vk::Decimal::parse(vk::db::Field::textOf(valor).trimmed().isEmpty()
                                                 ? QStringLiteral("0")
                                                 : vk::db::Field::textOf(valor).trimmed());
    return v.abs().round(decimais, vk::Rounding::HalfAwayFromZero).toString();
}

// Always eight characters. An empty text becomes 99999999; another is filled with zeros on the
// left, "123" giving "00000123", and a longer one loses its left end, "123456789" giving
// "23456789". Punctuation is not removed here.
QString rntrc(const QString& texto)
{
    if (texto.isEmpty()) return QStringLiteral("99999999");
    return (QStringLiteral("00000000") + texto).right(8);
}

// A null value, or one that does not convert to a date, gives an empty string, since an invalid
// QDate formats to nothing.
QString dmy(const QVariant& data)
{
    return data.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Joins the last two digits of the seconds since midnight, the first digit of the series and the
// zero-filled number. At 10:00:07 the day has 36007 seconds, so series 1, number 123 and width 5
// give "07" + "1" + "00123", that is 7100123 once toInt drops the leading zero. toInt returns 0
// for a text beyond the int range, so the width has to leave room for the three digits in front.
int numeroEnvio(const QTime& agora, const QString& serie, qint64 numero, int largura)
{
    const QString segundos = z(agora.msecsSinceStartOfDay() / 1000, 5);
    return (segundos.mid(3, 2) + digitos(serie).left(1) + z(numero, largura)).toInt();
}

} // namespace forma

namespace {

// Decimals take their short form; everything else goes through textOf. Map keys are
// case-sensitive, so the column must be given exactly as the row has it, in upper case throughout
// this code. A missing column passes an invalid QVariant on to textOf.
QString texto(const QVariantMap& l, const char* coluna)
{
    const QVariant v = l.value(QLatin1String(coluna));
    if (v.metaType() == QMetaType::fromType<vk::Decimal>()) return v.value<vk::Decimal>().toShortString();
    return vk::db::Field::textOf(v);
}

// A value of TOTAIS by name, without regard to case; a missing one is 0.
QVariant valor(const QList<QVariantMap>& linhas, const QString& nome, const char* coluna)
{
    // The first row with the name wins. The 0 below stands only for a name not found: a row that
    // is found may still hold a null, which is why the amounts are tested for empty text before
    // they are parsed.
    for (const QVariantMap& l : linhas)
        if (texto(l, "CAMPO_VLR").compare(nome, Qt::CaseInsensitive) == 0) return l.value(QLatin1String(coluna));
    return 0;
}

// Finds the first header row with this label, ignoring case and outer spaces. No match gives an
// empty map, which callers test with isEmpty() when a section depends on that party.
QVariantMap parte(const QList<QVariantMap>& cabs, const QString& rotulo)
{
    for (const QVariantMap& c : cabs)
        if (texto(c, "ROTULO_CAB").trimmed().compare(rotulo, Qt::CaseInsensitive) == 0) return c;
    return {};
}

// Writes the file strictly in call order. A key belongs to the last section written before it, so
// moving a call to secao or chave also moves the data to another section.
class Escrita {
public:
    void secao(int indent, const QString& nome) { a.texto(QString(indent, QLatin1Char(' ')) + QLatin1Char('[') + nome + QLatin1Char(']')); }
    void chave(int indent, const QString& k, const QString& v) { a.linha(indent, k, v); }
    vk::nfe::ArquivoComando a;
};

// The three-digit suffix of repeated sections. Callers increment their counter before the call, so
// the first section ends in 001.
QString nnn(int n)
{
    return forma::z(n, 3);
}

} // namespace

// Reads the manifest's rows by ID_CTE, refuses negative cargo totals, settles the random number
// and the traction unit with its owner, then writes the sections from ide to infAdic. A refusal
// returns with only erro filled in, so the caller must look at it before using bytes.
TextoMdfe escreveMdfe(TdtmNFE& nfe, const PedidoMdfe& p)
{
    TextoMdfe t;
    const QVariantMap id{{QStringLiteral("i"), p.idCte}};
    const QVariantMap cte = nfe.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("ID_CTE = :i"), id);
    const QList<QVariantMap> cabs = nfe.linhas(QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = :i"), id);
    const QVariantMap complemento = nfe.primeiraLinha(QStringLiteral("CTE_COMPLEMENTO"), QStringLiteral("ID_CTE = :i"), id);
    // The label list is joined into the SQL text while the id is bound, so pass only literals
    // written here. They must be in upper case, because they are compared with UPPER(ROTULO_CAB).
    const auto itens = [&](const QString& rotulos) {
        return nfe.linhas(QStringLiteral("CTE_ITENS"), QStringLiteral("ID_CTE = :i AND UPPER(ROTULO_CAB) IN (") + rotulos + QLatin1Char(')'), id);
    };
    const QList<QVariantMap> totais =
        nfe.linhas(QStringLiteral("CTE_VALORES"), QStringLiteral("ID_CTE = :i AND UPPER(ROTULO_CAB) = 'TOTAIS'"), id);
    const QList<QVariantMap> veiculos = itens(QStringLiteral("'VEICULO', 'VEITRAK'"));
    const QList<QVariantMap> notas = itens(QStringLiteral("'NOTAS'"));
    const QList<QVariantMap> seguros = itens(QStringLiteral("'SEGURO'"));

    const QString numero = texto(cte, "NCT");
    // An amount below zero has no form in the file: the manifest stops, naming it.
    for (const char* v : {"vCarga", "qCarga"})
        if (vk::Decimal::parse(vk::db::Field::textOf(valor(totais, QLatin1String(v), "VLR_FLT")).isEmpty()
                                   ? QStringLiteral("0")
                                   : vk::db::Field::textOf(valor(totais, QLatin1String(v), "VLR_FLT")))
                .sign() < 0) {
            // Tested before anything is written because forma::d drops the sign: without this
            // stop, a negative total would go out as a positive one.
            t.erro = QStringLiteral("Valor negativo em ") + QLatin1String(v) + QStringLiteral(" do MDFE ") + numero;
            return t;
        }

    t.numeroAleatorio = p.numeroAleatorio;
    // A number given by the caller is kept, so the same one can be used again; only 0 asks for a
    // new one. Either way it goes back in the result and into cMDF.
    if (t.numeroAleatorio == 0) t.numeroAleatorio = forma::numeroEnvio(p.agora.time(), texto(cte, "SERIE"), numero.toLongLong(), 5);

    // The traction unit: the row "VEITRAK" (else the first vehicle) and its hired owner's row.
    QVariantMap tracao;
    // The loop does not stop at the first match, so with several VEITRAK rows the last one stays.
    for (const QVariantMap& v : veiculos)
        if (texto(v, "ROTULO_CAB").trimmed().toUpper() == QLatin1String("VEITRAK")) tracao = v;
    if (tracao.isEmpty() && !veiculos.isEmpty()) tracao = veiculos.first();
    // Only a vehicle whose TPPROP is "T" has an owner to look up. The owner's label is the prefix
    // plus the vehicle's CINT: a traction unit with CINT 3 looks for "VEIT3", a trailer for
    // "VEIC3". An empty map means no owner keys are written.
    const auto dono = [&](const QVariantMap& veiculo, const char* prefixo) -> QVariantMap {
        if (texto(veiculo, "TPPROP") != QLatin1String("T")) return {};
        return parte(cabs, QLatin1String(prefixo) + texto(veiculo, "CINT"));
    };
    const QVariantMap donoTracao = dono(tracao, "VEIT");
    QString tpTransp = QStringLiteral("0");
    if (!donoTracao.isEmpty()) {
        const bool juridica = texto(donoTracao, "TIPO") == QLatin1String("J");
        const QString doc = forma::digitos(texto(donoTracao, juridica ? "CNPJ" : "CPF"));
        // An owner row counts as blank, leaving tpTransp at 0, only when it has no document
        // digits, no name and an RNTRC of zeros. An empty CEP column does not meet the last
        // condition, since rntrc turns it into 99999999.
        const bool vazio = doc.isEmpty() && forma::rntrc(texto(donoTracao, "CEP")) == QLatin1String("00000000") &&
                           texto(donoTracao, "XNOME").isEmpty();
        if (!vazio) tpTransp = juridica ? QStringLiteral("1") : QStringLiteral("2");
    }

    Escrita e;
    // [ide], the route, the loading town.
    e.secao(0, QStringLiteral("ide"));
    e.chave(4, QStringLiteral("cUF"), texto(cte, "CUF"));
    // The setting NRO_COPIAS2 serves as the environment switch: 100 selects tpAmb 2, the test
    // environment, and any other value, or none, selects 1, production.
    e.chave(4, QStringLiteral("tpAmb"), p.configuracao.value(QStringLiteral("NRO_COPIAS2")).toInt() == 100 ? QStringLiteral("2") : QStringLiteral("1"));
    e.chave(4, QStringLiteral("tpEmit"), texto(cte, "TPSERV"));
    e.chave(4, QStringLiteral("mod"), texto(cte, "MOD"));
    e.chave(4, QStringLiteral("serie"), texto(cte, "SERIE"));
    e.chave(4, QStringLiteral("nMDF"), numero);
    e.chave(4, QStringLiteral("cMDF"), QString::number(t.numeroAleatorio));
    e.chave(4, QStringLiteral("modal"), forma::z(cte.value(QStringLiteral("MODAL")).toLongLong(), 2));
    e.chave(4, QStringLiteral("dhEmi"), EmissorTransporte::ajusta_data_acbr(texto(cte, "DHEMI"), QStringLiteral("HORA")));
    e.chave(4, QStringLiteral("tpemis"), QStringLiteral("1"));
    e.chave(4, QStringLiteral("procEmi"), QStringLiteral("0"));
    e.chave(4, QStringLiteral("verProc"), QStringLiteral("Mdfe 3.0"));
    e.chave(4, QStringLiteral("UFIni"), texto(cte, "UFINI"));
    e.chave(4, QStringLiteral("UFFim"), texto(cte, "UFFIM"));
    e.chave(4, QStringLiteral("tpTransp"), tpTransp);
    int n = 0;
    // XOBSFISCO holds the states crossed, one per line. "\r\n" comes first in the pattern so that
    // a Windows line end splits once. Empty lines are skipped without using a number: "SP", an
    // empty line and "MG" give perc001 and perc002.
    for (const QString& uf : texto(complemento, "XOBSFISCO").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (uf.isEmpty()) continue;
        e.secao(0, QStringLiteral("perc") + nnn(++n));
        e.chave(4, QStringLiteral("UFPer"), uf.toUpper());
    }
    e.secao(0, QStringLiteral("CARR001"));
    e.chave(4, QStringLiteral("cMunCarrega"), texto(cte, "CMUNINI"));
    e.chave(4, QStringLiteral("xMunCarrega"), texto(cte, "XMUNINI"));
    e.chave(4, QStringLiteral("dhIniViagem"), forma::dmy(complemento.value(QStringLiteral("DPREV"))));

    // [emit]
    const QVariantMap emite = parte(cabs, QStringLiteral("EMITE"));
    e.secao(0, QStringLiteral("emit"));
    e.chave(4, QStringLiteral("cnpjcpf"), forma::digitos(texto(emite, "CNPJ")).left(14));
    e.chave(4, QStringLiteral("ie"), forma::digitos(texto(emite, "IE")));
    // Each key is also its column's name in lower case, so xlgr reads XLGR. The upper-case
    // QByteArray is a temporary that lives until the end of the statement, long enough for texto
    // to use its pointer.
    for (const char* k : {"xnome", "xfant", "xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun"})
        e.chave(4, QLatin1String(k), texto(emite, QByteArray(k).toUpper().constData()));
    e.chave(4, QStringLiteral("cep"), forma::digitos(texto(emite, "CEP")));
    e.chave(4, QStringLiteral("uf"), texto(emite, "UF"));
    e.chave(4, QStringLiteral("fone"), forma::digitos(texto(emite, "FONE")));
    e.chave(4, QStringLiteral("email"), texto(emite, "EMAIL"));

    // Vehicles, contracting party, driver.
    const auto chavesDono = [&](const QVariantMap& d) {
        // Opens no section of its own, so it must be called right after the vehicle's keys, while
        // veicTracao or the reboque is still the current section.
        const bool juridica = texto(d, "TIPO") == QLatin1String("J");
        e.chave(6, QStringLiteral("cnpjcpf"), juridica ? forma::digitos(texto(d, "CNPJ")).left(14) : forma::digitos(texto(d, "CPF")));
        // In an owner's row the CEP column carries the RNTRC and CPAIS carries the tpprop written
        // below, not a postal code and a country.
        e.chave(6, QStringLiteral("rntrc"), forma::rntrc(texto(d, "CEP")));
        e.chave(6, QStringLiteral("xnome"), texto(d, "XNOME"));
        e.chave(6, QStringLiteral("ie"), texto(d, "IE"));
        e.chave(6, QStringLiteral("Ufprop"), texto(d, "UF"));
        e.chave(6, QStringLiteral("tpprop"), texto(d, "CPAIS"));
    };
    // Trimmed and tested before the conversion, because rntrc would turn an empty setting into
    // 99999999; a blank one leaves the whole infANTT section out.
    const QString rntrcEmitente = p.configuracao.value(QStringLiteral("NRO_RNTRC")).toString().trimmed();
    if (!rntrcEmitente.isEmpty()) {
        e.secao(0, QStringLiteral("infANTT"));
        e.chave(4, QStringLiteral("RNTRC"), forma::rntrc(rntrcEmitente));
    }
    const QVariantMap contratante = parte(cabs, QStringLiteral("CONTRATANT"));
    if (!contratante.isEmpty()) {
        e.secao(0, QStringLiteral("infContratante001"));
        // Here "F" selects the CPF and every other TIPO the CNPJ, whereas for vehicle owners only
        // "J" selects the CNPJ.
        e.chave(4, QStringLiteral("cnpjcpf"), forma::digitos(texto(contratante, texto(contratante, "TIPO") == QLatin1String("F") ? "CPF" : "CNPJ")));
        e.chave(4, QStringLiteral("xnome"), texto(contratante, "XNOME"));
    }
    e.secao(0, QStringLiteral("veicTracao"));
    e.chave(4, QStringLiteral("cInt"), QStringLiteral("1"));
    e.chave(4, QStringLiteral("Placa"), texto(tracao, "PLACA"));
    e.chave(4, QStringLiteral("uf"), texto(tracao, "UF"));
    e.chave(4, QStringLiteral("Renavam"), texto(tracao, "RENAVAM"));
    e.chave(4, QStringLiteral("tara"), texto(tracao, "TARA"));
    e.chave(4, QStringLiteral("capKg"), texto(tracao, "CAPKG"));
    e.chave(4, QStringLiteral("CapM3"), texto(tracao, "CAPM3"));
    e.chave(4, QStringLiteral("tpRod"), forma::z(tracao.value(QStringLiteral("TPROD")).toLongLong(), 2));
    e.chave(4, QStringLiteral("tpCar"), forma::z(tracao.value(QStringLiteral("TPCAR")).toLongLong(), 2));
    if (!donoTracao.isEmpty()) chavesDono(donoTracao);
    const QVariantMap motorista = parte(cabs, QStringLiteral("MOTORISTA"));
    if (!motorista.isEmpty()) {
        e.secao(0, QStringLiteral("moto001"));
        e.chave(4, QStringLiteral("xnome"), texto(motorista, "XNOME"));
        e.chave(4, QStringLiteral("cpf"), forma::digitos(texto(motorista, "CPF")));
    }
    n = 0;
    for (const QVariantMap& v : veiculos) {
        // Skipped rows do not advance the counter, so the reboque sections and their cInt run from
        // 1 without gaps.
        if (texto(v, "ROTULO_CAB").trimmed().toUpper() != QLatin1String("VEICULO")) continue;
        e.secao(0, QStringLiteral("reboque") + nnn(++n));
        e.chave(4, QStringLiteral("cInt"), QString::number(n));
        e.chave(4, QStringLiteral("Placa"), texto(v, "PLACA"));
        e.chave(4, QStringLiteral("Renavam"), texto(v, "RENAVAM"));
        e.chave(4, QStringLiteral("tara"), texto(v, "TARA"));
        e.chave(4, QStringLiteral("capKg"), texto(v, "CAPKG"));
        e.chave(4, QStringLiteral("CapM3"), texto(v, "CAPM3"));
        e.chave(4, QStringLiteral("tpCar"), forma::z(v.value(QStringLiteral("TPCAR")).toLongLong(), 2));
        e.chave(4, QStringLiteral("uf"), texto(v, "UF"));
        const QVariantMap d = dono(v, "VEIC");
        if (!d.isEmpty()) chavesDono(d);
    }
    e.secao(0, QStringLiteral("DESC001"));
    e.chave(4, QStringLiteral("cMunDescarga"), texto(cte, "CMUNFIM"));
    e.chave(4, QStringLiteral("xMunDescarga"), texto(cte, "XMUNFIM"));

    // Documents carried: the CT-e, then the NF-e.
    for (const auto& [modelo, secao, chave] : {std::tuple{57, "infCTe001", "chCTE"}, std::tuple{55, "infNFe001", "chNFE"}}) {
        // The counter restarts for each model: rows of models 55, 57 and 55 give infCTe001, then
        // infNFe001 and infNFe002. Rows of other models are left out.
        n = 0;
        for (const QVariantMap& d : notas) {
            if (d.value(QStringLiteral("MOD")).toInt() != modelo) continue;
            e.secao(4, QLatin1String(secao) + nnn(++n));
            e.chave(6, QLatin1String(chave), texto(d, "CHAVE"));
        }
    }
    // Insurance.
    n = 0;
    for (const QVariantMap& s : seguros) {
        const bool responsavel2 = s.value(QStringLiteral("RESPSEG")).toInt() == 2;
        e.secao(0, QStringLiteral("seg") + nnn(++n));
        e.chave(4, QStringLiteral("RespSeg"), forma::z(s.value(QStringLiteral("RESPSEG")).toLongLong(), 1));
        // The document of the party responsible goes out only when RESPSEG is 2. So does the CNPJ
        // key below, which an insurance row keeps in its RENAVAM column.
        if (responsavel2) e.chave(4, QStringLiteral("CNPJCPF"), texto(s, "NDOC"));
        e.chave(4, QStringLiteral("xSeg"), texto(s, "XSEG"));
        if (responsavel2) e.chave(4, QStringLiteral("CNPJ"), texto(s, "RENAVAM"));
        e.chave(4, QStringLiteral("nApol"), texto(s, "NAPOL"));
        // The name joins the number of the insurance and a fixed 001, so the second insurance gets
        // aver002001. It depends on n still being the number just used for seg.
        e.secao(0, QStringLiteral("aver") + nnn(n) + QStringLiteral("001"));
        e.chave(4, QStringLiteral("nAver"), texto(s, "CHAVE"));
    }
    // Closing data.
    e.secao(0, QStringLiteral("prodPred"));
    // Only the first four characters of XOUTCAT count, so digits further on in the text are
    // ignored: "05 - 20" is cut to "05 -" and gives 05. The leading "0" keeps the conversion valid
    // when there are no digits, giving 00.
    e.chave(4, QStringLiteral("tpCarga"),
            forma::z((QStringLiteral("0") + forma::digitos(texto(complemento, "XOUTCAT").left(4))).toLongLong(), 2));
    e.chave(4, QStringLiteral("xProd"), texto(complemento, "PRODPRED"));
    e.secao(0, QStringLiteral("infLocalCarrega"));
    // The complement keeps the loading postal code in XCARACSER and the unloading one in XCARACAD.
    e.chave(4, QStringLiteral("CEP"), forma::digitos(texto(complemento, "XCARACSER")));
    e.secao(0, QStringLiteral("infLocalDescarrega"));
    e.chave(4, QStringLiteral("CEP"), forma::digitos(texto(complemento, "XCARACAD")));
    e.secao(0, QStringLiteral("tot"));
    // The document counts come from the stored TOTAIS rows, not from the sections written above,
    // so whoever stores the manifest must keep the two in step. Counts and the unit are read from
    // VLR_INT, amounts from VLR_FLT.
    e.chave(4, QStringLiteral("qcte"), QString::number(valor(totais, QStringLiteral("qcte"), "VLR_INT").toLongLong()));
    e.chave(4, QStringLiteral("qNfe"), QString::number(valor(totais, QStringLiteral("qNfe"), "VLR_INT").toLongLong()));
    e.chave(4, QStringLiteral("qMDFe"), QStringLiteral("0"));
    e.chave(4, QStringLiteral("vCarga"), forma::d(valor(totais, QStringLiteral("vCarga"), "VLR_FLT"), 2));
    e.chave(4, QStringLiteral("cUnid"), forma::z(valor(totais, QStringLiteral("cUnid"), "VLR_INT").toLongLong(), 2));
    e.chave(4, QStringLiteral("qCarga"), forma::d(valor(totais, QStringLiteral("qCarga"), "VLR_FLT"), 2));
    const QString obs = texto(complemento, "XOBS");
    if (!obs.isEmpty()) {
        QString infCpl;
        // Line breaks become semicolons so that the text fits in a single key. Every line gets
        // one, the last and the empty ones too: "A" and "B" give "A;B;".
        for (const QString& l : obs.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) infCpl += l + QLatin1Char(';');
        e.secao(0, QStringLiteral("infAdic"));
        e.chave(4, QStringLiteral("infCpl"), infCpl);
    }
    t.bytes = e.a.bytes();
    return t;
}

} // namespace vk::cte
