// The MDF-e file for ACBrMonitor, and the value forms the emitters' files share.
#include "LayoutTransporte.h"

#include "EmissorTransporte.h"

#include <base/frmfuncvkq.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/TrocaEmissor.h>
#include <platform/db/Decimal.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <vector>

namespace vk::cte {

namespace forma {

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

vk::Decimal decimal(const QVariant& valor)
{
    if (valor.metaType() == QMetaType::fromType<vk::Decimal>()) return valor.value<vk::Decimal>();
    if (valor.metaType() == QMetaType::fromType<int>() || valor.metaType() == QMetaType::fromType<qlonglong>())
        return vk::Decimal::fromUnits(valor.toLongLong(), 0);
    const QString t = vk::db::Field::textOf(valor).trimmed();
    return t.isEmpty() ? vk::Decimal() : vk::Decimal::parse(t);
}

QString d(const QVariant& valor, int decimais)
{
    return decimal(valor).abs().round(decimais, vk::Rounding::HalfAwayFromZero).toString();
}

QString inteiro(const QVariant& valor)
{
    if (vk::db::Field::textOf(valor).trimmed().isEmpty()) return {};
    return decimal(valor).round(0, vk::Rounding::HalfAwayFromZero).toString();
}

QString rntrc(const QString& texto)
{
    if (texto.isEmpty()) return QStringLiteral("99999999");
    return (QStringLiteral("00000000") + texto).right(8);
}

QString dmy(const QVariant& data)
{
    return data.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

int numeroEnvio(const QTime& agora, const QString& serie, qint64 numero, int largura)
{
    const QString segundos = z(agora.msecsSinceStartOfDay() / 1000, 5);
    return (segundos.mid(3, 2) + digitos(serie).left(1) + z(numero, largura)).toInt();
}

} // namespace forma

namespace {

// A staged row: its values in the select's column order, found by the upper-case column name
// in the names the rows of one select share (a map per row cost more than the select; a scan of
// a few dozen short names costs less than hashing the name).
class Linha {
public:
    using Indice = std::vector<QByteArray>;
    Linha() = default;
    Linha(std::shared_ptr<const Indice> nomes, QList<QVariant> valores) : m_nomes(std::move(nomes)), m_valores(std::move(valores)) {}
    bool isEmpty() const { return m_valores.isEmpty(); }
    const QVariant& value(const char* coluna) const
    {
        static const QVariant nada;
        if (!m_nomes) return nada;
        const qsizetype n = qsizetype(qstrlen(coluna));
        for (size_t i = 0; i < m_nomes->size(); ++i) {
            const QByteArray& nome = (*m_nomes)[i];
            if (nome.size() == n && qstrnicmp(nome.constData(), coluna, n) == 0) return m_valores.at(qsizetype(i));
        }
        return nada;
    }
    const QVariant& value(const QString& coluna) const { return value(coluna.toLatin1().constData()); }

private:
    std::shared_ptr<const Indice> m_nomes;
    QList<QVariant> m_valores;
};

// The document's rows of a staging table, read on the fiscal transaction in the engine's order.
QList<Linha> ler(TdtmNFE& nfe, const QString& tabela, const QString& onde, int id, const QString& ordem = {})
{
    vk::db::Query q(nfe.dtbNFE, &nfe.ibtNFE);
    q.setSql(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE ") + onde +
             (ordem.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordem));
    q.setParam(QStringLiteral("i"), id);
    QList<Linha> linhas;
    q.Open();
    if (q.Eof()) return linhas;
    auto indice = std::make_shared<Linha::Indice>();
    const int n = q.FieldCount();
    for (int i = 0; i < n; ++i) indice->push_back(q.fieldDef(i).name.toUpper().toLatin1());
    for (; !q.Eof(); q.Next()) {
        QList<QVariant> valores;
        valores.reserve(n);
        for (int i = 0; i < n; ++i) valores << q.value(i);
        linhas << Linha(indice, std::move(valores));
    }
    return linhas;
}

QString texto(const Linha& l, const char* coluna)
{
    const QVariant v = l.value(coluna);
    if (v.metaType() == QMetaType::fromType<vk::Decimal>()) return v.value<vk::Decimal>().toShortString();
    return vk::db::Field::textOf(v);
}

// A value of TOTAIS by name, without regard to case; a missing one is 0.
QVariant valor(const QList<Linha>& linhas, const QString& nome, const char* coluna)
{
    for (const Linha& l : linhas)
        if (texto(l, "CAMPO_VLR").compare(nome, Qt::CaseInsensitive) == 0) return l.value(coluna);
    return 0;
}

// The same, over many rows: the first row of each name, found without regard to ASCII case
// (no lower-case copy of each name is made).
struct NomeSemCaixa {
    QString nome;
    bool operator==(const NomeSemCaixa& o) const { return nome.compare(o.nome, Qt::CaseInsensitive) == 0; }
};
size_t qHash(const NomeSemCaixa& n, size_t semente = 0)
{
    size_t h = semente;
    for (const QChar c : n.nome) {
        char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z') u = char16_t(u + 32);
        h = h * 31 + u;
    }
    return h;
}

class PorNome {
public:
    explicit PorNome(const QList<Linha>& linhas) : m_linhas(linhas)
    {
        m_indice.reserve(linhas.size());
        for (int i = 0; i < linhas.size(); ++i) {
            NomeSemCaixa nome{texto(linhas.at(i), "CAMPO_VLR")};
            if (!m_indice.contains(nome)) m_indice.insert(nome, i);
        }
    }
    QVariant valor(const QString& nome, const char* coluna) const
    {
        const auto it = m_indice.constFind(NomeSemCaixa{nome});
        return it == m_indice.constEnd() ? QVariant(0) : m_linhas.at(*it).value(coluna);
    }

private:
    const QList<Linha>& m_linhas;
    QHash<NomeSemCaixa, int> m_indice;
};

QVariant valor(const PorNome& linhas, const QString& nome, const char* coluna)
{
    return linhas.valor(nome, coluna);
}

Linha parte(const QList<Linha>& cabs, const QString& rotulo)
{
    for (const Linha& c : cabs)
        if (texto(c, "ROTULO_CAB").trimmed().compare(rotulo, Qt::CaseInsensitive) == 0) return c;
    return {};
}

// The file's lines as ArquivoComando writes them (the key padded to 15, " = ", a line break in a
// value as one blank), built in one text and encoded once: a line list and a converter a line
// cost more than the selects.
class Escrita {
public:
    Escrita() { m_texto.reserve(64 * 1024); }
    template <typename Nome>
    void secao(int indent, const Nome& nome)
    {
        brancos(indent);
        m_texto.append(QLatin1Char('[')).append(nome).append(QLatin1String("]\r\n"));
    }
    template <typename Chave>
    void chave(int indent, const Chave& k, const QString& v)
    {
        brancos(indent);
        if (k.size() > 0) {
            m_texto.append(k);
            brancos(15 - int(k.size()));
            m_texto.append(QLatin1String(" = "));
        }
        if (!quebra(v)) {
            m_texto.append(v);
        } else {
            for (qsizetype i = 0; i < v.size(); ++i) {
                const QChar c = v.at(i);
                if (c == QLatin1Char('\r') && i + 1 < v.size() && v.at(i + 1) == QLatin1Char('\n')) ++i;
                m_texto.append(c == QLatin1Char('\r') || c == QLatin1Char('\n') ? QLatin1Char(' ') : c);
            }
        }
        m_texto.append(QLatin1String("\r\n"));
    }
    void texto(const QString& linha) { chave(0, QString(), linha); }
    QByteArray bytes() const { return vk::nfe::paraWindows1252(m_texto); }

private:
    void brancos(int n)
    {
        static const QLatin1String k64("                                                                ");
        for (; n > 0; n -= 64) m_texto.append(k64.left(qMin(n, 64)));
    }
    static bool quebra(const QString& v)
    {
        for (const QChar c : v)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) return true;
        return false;
    }
    QString m_texto;
};

QString nnn(int n)
{
    return forma::z(n, 3);
}

// The staged rows of one document the layouts write from; the MDF-e reads no values but its
// totals, no units and no duplicates.
struct EncenacaoCte {
    Linha cte, complemento;
    QList<Linha> cabs, totais, adicionais, impostos, valoresNotas, fatura, notas, unidades, seguros, veiculos;
};

EncenacaoCte leEncenacaoCte(TdtmNFE& nfe, int idCte, bool mdfe = false)
{
    EncenacaoCte e;
    e.cte = ler(nfe, QStringLiteral("CTE"), QStringLiteral("ID_CTE = :i"), idCte).value(0);
    e.cabs = ler(nfe, QStringLiteral("CTE_CAB"), QStringLiteral("ID_CTE = :i"), idCte);
    e.complemento = ler(nfe, QStringLiteral("CTE_COMPLEMENTO"), QStringLiteral("ID_CTE = :i"), idCte).value(0);
    // The labels are the layouts' own fixed names.
    const auto valores = [&](const char* rotulo, const QString& ordem = {}) {
        return ler(nfe, QStringLiteral("CTE_VALORES"), QStringLiteral("ID_CTE = :i AND UPPER(ROTULO_CAB) = '") + QLatin1String(rotulo) +
                                QLatin1Char('\''), idCte, ordem);
    };
    const auto itens = [&](const QString& rotulos) {
        return ler(nfe, QStringLiteral("CTE_ITENS"), QStringLiteral("ID_CTE = :i AND UPPER(ROTULO_CAB) IN (") + rotulos + QLatin1Char(')'),
                   idCte);
    };
    e.totais = valores("TOTAIS");
    e.notas = itens(QStringLiteral("'NOTAS'"));
    e.seguros = itens(QStringLiteral("'SEGURO'"));
    e.veiculos = itens(QStringLiteral("'VEICULO', 'VEITRAK'"));
    if (mdfe) return e;
    e.adicionais = valores("TOTAIS-ADC");
    e.impostos = valores("IMPOSTOS");
    e.valoresNotas = valores("VLR-ITENS");
    e.fatura = valores("FATURA", QStringLiteral("VLR_INT"));
    e.unidades = itens(QStringLiteral("'UNIDADE'"));
    return e;
}

} // namespace

TextoLayout escreveMdfe(TdtmNFE& nfe, const PedidoLayout& p)
{
    TextoLayout t;
    const EncenacaoCte enc = leEncenacaoCte(nfe, p.idCte, true);
    const Linha& cte = enc.cte;
    const Linha& complemento = enc.complemento;
    const QList<Linha>&cabs = enc.cabs, &totais = enc.totais, &veiculos = enc.veiculos, &notas = enc.notas, &seguros = enc.seguros;
    const QString numero = texto(cte, "NCT");
    // An amount below zero has no form in the file: the manifest stops, naming it.
    for (const char* v : {"vCarga", "qCarga"})
        if (vk::Decimal::parse(vk::db::Field::textOf(valor(totais, QLatin1String(v), "VLR_FLT")).isEmpty()
                                   ? QStringLiteral("0")
                                   : vk::db::Field::textOf(valor(totais, QLatin1String(v), "VLR_FLT")))
                .sign() < 0) {
            t.erro = QStringLiteral("Valor negativo em ") + QLatin1String(v) + QStringLiteral(" do MDFE ") + numero;
            return t;
        }

    // The insurer is named with its CNPJ, and a contracting party that insures with its document.
    for (const Linha& s : seguros) {
        const bool seguradora = !texto(s, "XSEG").trimmed().isEmpty() || !texto(s, "RENAVAM").trimmed().isEmpty();
        if (seguradora && (texto(s, "XSEG").trimmed().isEmpty() || forma::digitos(texto(s, "RENAVAM")).size() != 14)) {
            t.erro = QStringLiteral("MDFE ") + numero + QStringLiteral(" recusado no campo seg/infSeg: nome e CNPJ da seguradora");
            return t;
        }
        if (s.value("RESPSEG").toInt() == 2 && forma::digitos(texto(s, "NDOC")).isEmpty()) {
            t.erro = QStringLiteral("MDFE ") + numero +
                     QStringLiteral(" recusado no campo seg/infResp: CNPJ ou CPF do responsável pela contratação");
            return t;
        }
    }
    t.numeroAleatorio = p.numeroAleatorio;
    if (t.numeroAleatorio == 0) t.numeroAleatorio = forma::numeroEnvio(p.agora.time(), texto(cte, "SERIE"), numero.toLongLong(), 5);

    // The traction unit: the row "VEITRAK" (else the first vehicle) and its hired owner's row.
    Linha tracao;
    for (const Linha& v : veiculos)
        if (texto(v, "ROTULO_CAB").trimmed().toUpper() == QLatin1String("VEITRAK")) tracao = v;
    if (tracao.isEmpty() && !veiculos.isEmpty()) tracao = veiculos.first();
    const auto dono = [&](const Linha& veiculo, const char* prefixo) -> Linha {
        if (texto(veiculo, "TPPROP") != QLatin1String("T")) return {};
        return parte(cabs, QLatin1String(prefixo) + texto(veiculo, "CINT"));
    };
    const Linha donoTracao = dono(tracao, "VEIT");
    QString tpTransp = QStringLiteral("0");
    if (!donoTracao.isEmpty()) {
        const bool juridica = texto(donoTracao, "TIPO") == QLatin1String("J");
        const QString doc = forma::digitos(texto(donoTracao, juridica ? "CNPJ" : "CPF"));
        const bool vazio = doc.isEmpty() && forma::rntrc(texto(donoTracao, "CEP")) == QLatin1String("00000000") &&
                           texto(donoTracao, "XNOME").isEmpty();
        if (!vazio) tpTransp = juridica ? QStringLiteral("1") : QStringLiteral("2");
    }

    Escrita e;
    // [ide], the route, the loading town.
    e.secao(0, QStringLiteral("ide"));
    e.chave(4, QStringLiteral("cUF"), texto(cte, "CUF"));
    e.chave(4, QStringLiteral("tpAmb"), p.configuracao.value(QStringLiteral("NRO_COPIAS2")).toInt() == 100 ? QStringLiteral("2") : QStringLiteral("1"));
    e.chave(4, QStringLiteral("tpEmit"), texto(cte, "TPSERV"));
    e.chave(4, QStringLiteral("mod"), texto(cte, "MOD"));
    e.chave(4, QStringLiteral("serie"), texto(cte, "SERIE"));
    e.chave(4, QStringLiteral("nMDF"), numero);
    e.chave(4, QStringLiteral("cMDF"), QString::number(t.numeroAleatorio));
    // The manifest's modal is one digit (1 road to 4 rail), the CT-e's two.
    e.chave(4, QStringLiteral("modal"), QString::number(cte.value("MODAL").toLongLong()));
    e.chave(4, QStringLiteral("dhEmi"), EmissorTransporte::ajusta_data_acbr(texto(cte, "DHEMI"), QStringLiteral("HORA")));
    e.chave(4, QStringLiteral("tpemis"), QStringLiteral("1"));
    e.chave(4, QStringLiteral("procEmi"), QStringLiteral("0"));
    e.chave(4, QStringLiteral("verProc"), QStringLiteral("Mdfe 3.0"));
    e.chave(4, QStringLiteral("UFIni"), texto(cte, "UFINI"));
    e.chave(4, QStringLiteral("UFFim"), texto(cte, "UFFIM"));
    // The carrier's own traction unit has no transporter type: the field is left out.
    if (tpTransp != QLatin1String("0")) e.chave(4, QStringLiteral("tpTransp"), tpTransp);
    int n = 0;
    for (const QString& uf : texto(complemento, "XOBSFISCO").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (uf.isEmpty()) continue;
        e.secao(0, QStringLiteral("perc") + nnn(++n));
        e.chave(4, QStringLiteral("UFPer"), uf.toUpper());
    }
    e.secao(0, QStringLiteral("CARR001"));
    e.chave(4, QStringLiteral("cMunCarrega"), texto(cte, "CMUNINI"));
    e.chave(4, QStringLiteral("xMunCarrega"), texto(cte, "XMUNINI"));
    e.chave(4, QStringLiteral("dhIniViagem"), forma::dmy(complemento.value("DPREV")));

    // [emit]
    const Linha emite = parte(cabs, QStringLiteral("EMITE"));
    e.secao(0, QStringLiteral("emit"));
    e.chave(4, QStringLiteral("cnpjcpf"), forma::digitos(texto(emite, "CNPJ")).left(14));
    e.chave(4, QStringLiteral("ie"), forma::digitos(texto(emite, "IE")));
    for (const char* k : {"xnome", "xfant", "xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun"})
        e.chave(4, QLatin1String(k), texto(emite, QByteArray(k).toUpper().constData()));
    e.chave(4, QStringLiteral("cep"), forma::digitos(texto(emite, "CEP")));
    e.chave(4, QStringLiteral("uf"), texto(emite, "UF"));
    e.chave(4, QStringLiteral("fone"), forma::digitos(texto(emite, "FONE")));
    e.chave(4, QStringLiteral("email"), texto(emite, "EMAIL"));

    // Vehicles, contracting party, driver.
    const auto chavesDono = [&](const Linha& d) {
        const bool juridica = texto(d, "TIPO") == QLatin1String("J");
        e.chave(6, QStringLiteral("cnpjcpf"), juridica ? forma::digitos(texto(d, "CNPJ")).left(14) : forma::digitos(texto(d, "CPF")));
        e.chave(6, QStringLiteral("rntrc"), forma::rntrc(texto(d, "CEP")));
        e.chave(6, QStringLiteral("xnome"), texto(d, "XNOME"));
        e.chave(6, QStringLiteral("ie"), texto(d, "IE"));
        e.chave(6, QStringLiteral("Ufprop"), texto(d, "UF"));
        e.chave(6, QStringLiteral("tpprop"), texto(d, "CPAIS"));
    };
    const QString rntrcEmitente = p.configuracao.value(QStringLiteral("NRO_RNTRC")).toString().trimmed();
    if (!rntrcEmitente.isEmpty()) {
        e.secao(0, QStringLiteral("infANTT"));
        e.chave(4, QStringLiteral("RNTRC"), forma::rntrc(rntrcEmitente));
    }
    const Linha contratante = parte(cabs, QStringLiteral("CONTRATANT"));
    if (!contratante.isEmpty()) {
        e.secao(0, QStringLiteral("infContratante001"));
        e.chave(4, QStringLiteral("cnpjcpf"), forma::digitos(texto(contratante, texto(contratante, "TIPO") == QLatin1String("F") ? "CPF" : "CNPJ")));
        e.chave(4, QStringLiteral("xnome"), texto(contratante, "XNOME"));
    }
    e.secao(0, QStringLiteral("veicTracao"));
    e.chave(4, QStringLiteral("cInt"), QStringLiteral("1"));
    e.chave(4, QStringLiteral("Placa"), texto(tracao, "PLACA"));
    e.chave(4, QStringLiteral("uf"), texto(tracao, "UF"));
    e.chave(4, QStringLiteral("Renavam"), texto(tracao, "RENAVAM"));
    e.chave(4, QStringLiteral("tara"), forma::inteiro(tracao.value("TARA")));
    e.chave(4, QStringLiteral("capKg"), forma::inteiro(tracao.value("CAPKG")));
    e.chave(4, QStringLiteral("CapM3"), forma::inteiro(tracao.value("CAPM3")));
    e.chave(4, QStringLiteral("tpRod"), forma::z(tracao.value("TPROD").toLongLong(), 2));
    e.chave(4, QStringLiteral("tpCar"), forma::z(tracao.value("TPCAR").toLongLong(), 2));
    if (!donoTracao.isEmpty()) chavesDono(donoTracao);
    const Linha motorista = parte(cabs, QStringLiteral("MOTORISTA"));
    if (!motorista.isEmpty()) {
        e.secao(0, QStringLiteral("moto001"));
        e.chave(4, QStringLiteral("xnome"), texto(motorista, "XNOME"));
        e.chave(4, QStringLiteral("cpf"), forma::digitos(texto(motorista, "CPF")));
    }
    n = 0;
    for (const Linha& v : veiculos) {
        if (texto(v, "ROTULO_CAB").trimmed().toUpper() != QLatin1String("VEICULO")) continue;
        e.secao(0, QStringLiteral("reboque") + nnn(++n));
        e.chave(4, QStringLiteral("cInt"), QString::number(n));
        e.chave(4, QStringLiteral("Placa"), texto(v, "PLACA"));
        e.chave(4, QStringLiteral("Renavam"), texto(v, "RENAVAM"));
        e.chave(4, QStringLiteral("tara"), forma::inteiro(v.value("TARA")));
        e.chave(4, QStringLiteral("capKg"), forma::inteiro(v.value("CAPKG")));
        e.chave(4, QStringLiteral("CapM3"), forma::inteiro(v.value("CAPM3")));
        e.chave(4, QStringLiteral("tpCar"), forma::z(v.value("TPCAR").toLongLong(), 2));
        e.chave(4, QStringLiteral("uf"), texto(v, "UF"));
        const Linha d = dono(v, "VEIC");
        if (!d.isEmpty()) chavesDono(d);
    }
    e.secao(0, QStringLiteral("DESC001"));
    e.chave(4, QStringLiteral("cMunDescarga"), texto(cte, "CMUNFIM"));
    e.chave(4, QStringLiteral("xMunDescarga"), texto(cte, "XMUNFIM"));

    // Documents carried: the CT-e, then the NF-e.
    for (const auto& [modelo, secao, chave] : {std::tuple{57, "infCTe001", "chCTE"}, std::tuple{55, "infNFe001", "chNFE"}}) {
        n = 0;
        for (const Linha& d : notas) {
            if (d.value("MOD").toInt() != modelo) continue;
            e.secao(4, QLatin1String(secao) + nnn(++n));
            e.chave(6, QLatin1String(chave), texto(d, "CHAVE"));
        }
    }
    // Insurance.
    n = 0;
    for (const Linha& s : seguros) {
        const bool responsavel2 = s.value("RESPSEG").toInt() == 2;
        e.secao(0, QStringLiteral("seg") + nnn(++n));
        e.chave(4, QStringLiteral("RespSeg"), forma::z(s.value("RESPSEG").toLongLong(), 1));
        if (responsavel2) e.chave(4, QStringLiteral("CNPJCPF"), texto(s, "NDOC"));
        // The insurer with its CNPJ whoever took the insurance; none named, no insurer group.
        if (!texto(s, "XSEG").trimmed().isEmpty()) {
            e.chave(4, QStringLiteral("xSeg"), texto(s, "XSEG"));
            e.chave(4, QStringLiteral("CNPJ"), forma::digitos(texto(s, "RENAVAM")));
        }
        e.chave(4, QStringLiteral("nApol"), texto(s, "NAPOL"));
        e.secao(0, QStringLiteral("aver") + nnn(n) + QStringLiteral("001"));
        e.chave(4, QStringLiteral("nAver"), texto(s, "CHAVE"));
    }
    // Closing data.
    e.secao(0, QStringLiteral("prodPred"));
    e.chave(4, QStringLiteral("tpCarga"),
            forma::z((QStringLiteral("0") + forma::digitos(texto(complemento, "XOUTCAT").left(4))).toLongLong(), 2));
    e.chave(4, QStringLiteral("xProd"), texto(complemento, "PRODPRED"));
    e.secao(0, QStringLiteral("infLocalCarrega"));
    e.chave(4, QStringLiteral("CEP"), forma::digitos(texto(complemento, "XCARACSER")));
    e.secao(0, QStringLiteral("infLocalDescarrega"));
    e.chave(4, QStringLiteral("CEP"), forma::digitos(texto(complemento, "XCARACAD")));
    e.secao(0, QStringLiteral("tot"));
    e.chave(4, QStringLiteral("qcte"), QString::number(valor(totais, QStringLiteral("qcte"), "VLR_INT").toLongLong()));
    e.chave(4, QStringLiteral("qNfe"), QString::number(valor(totais, QStringLiteral("qNfe"), "VLR_INT").toLongLong()));
    e.chave(4, QStringLiteral("qMDFe"), QStringLiteral("0"));
    e.chave(4, QStringLiteral("vCarga"), forma::d(valor(totais, QStringLiteral("vCarga"), "VLR_FLT"), 2));
    e.chave(4, QStringLiteral("cUnid"), forma::z(valor(totais, QStringLiteral("cUnid"), "VLR_INT").toLongLong(), 2));
    // The gross weight with the four decimals of its field.
    e.chave(4, QStringLiteral("qCarga"), forma::d(valor(totais, QStringLiteral("qCarga"), "VLR_FLT"), 4));
    const QString obs = texto(complemento, "XOBS");
    if (!obs.isEmpty()) {
        QString infCpl;
        for (const QString& l : obs.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) infCpl += l + QLatin1Char(';');
        e.secao(0, QStringLiteral("infAdic"));
        e.chave(4, QStringLiteral("infCpl"), infCpl);
    }
    t.bytes = e.bytes();
    return t;
}

namespace {

QString ie(const Linha& parte)
{
    const QString v = texto(parte, "IE");
    return v == QLatin1String("ISENTO") ? v : forma::digitos(v);
}

QString cnpjcpf(const Linha& parte)
{
    return texto(parte, "TIPO") == QLatin1String("J") ? forma::digitos(texto(parte, "CNPJ")).left(14)
                                                      : forma::digitos(texto(parte, "CPF"));
}

QString linhasComPontoVirgula(const QString& t)
{
    if (t.isEmpty()) return t;
    QString r;
    for (const QString& l : t.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) r += l + QLatin1Char(';');
    return r;
}

// The staged amounts of a document: the first below zero, by name ("" when none).
QString valorNegativo(std::initializer_list<const QList<Linha>*> grupos)
{
    for (const QList<Linha>* valores : grupos)
    for (const Linha& v : *valores) {
        if (forma::decimal(v.value("VLR_FLT")).sign() < 0) {
            const QString nome = texto(v, "CAMPO_VLR").trimmed();
            return nome.isEmpty() || texto(v, "ROTULO_CAB").trimmed().toUpper() == QLatin1String("TOTAIS-ADC") ? texto(v, "VLR_STR") : nome;
        }
    }
    return {};
}

// The emitter's regime (CRT) from the settings' COD_REG_TRIB; any value the layout has not is the
// Simples nacional, as the ICMS group takes it.
QString crt(const QVariantMap& configuracao)
{
    const QString r = configuracao.value(QStringLiteral("COD_REG_TRIB")).toString().trimmed();
    return r == QLatin1String("2") || r == QLatin1String("3") || r == QLatin1String("4") ? r : QStringLiteral("1");
}

bool regimeNormal(const QVariantMap& configuracao)
{
    return configuracao.value(QStringLiteral("COD_REG_TRIB")).toString().trimmed() == QLatin1String("3");
}

// The reduction of the ICMS base: the staging keeps the share of the service value that forms
// the base (80 for a base of 120.00 on 150.00); the layout takes what was taken off (20).
vk::Decimal reducaoBase(const QList<Linha>& impostos)
{
    const vk::Decimal base = forma::decimal(valor(impostos, QStringLiteral("pRedBc"), "VLR_FLT"));
    return base.sign() <= 0 ? vk::Decimal() : vk::Decimal(100) - base;
}

// The ICMS group after [Imp], by regime and CST; ACBrMonitor's ICMS60 and ICMS90 end with VCRED.
void grupoIcms(Escrita& e, const QVariantMap& configuracao, const QList<Linha>& totais, const QList<Linha>& impostos,
               bool vcred)
{
    const auto d2 = [](const QVariant& v) { return forma::d(v, 2); };
    const auto imp = [&](const char* k) { return d2(valor(impostos, QLatin1String(k), "VLR_FLT")); };
    if (!regimeNormal(configuracao)) {
        e.secao(6, QStringLiteral("ICMSSN"));
        e.chave(6, QStringLiteral("CST"), QStringLiteral("90"));
        e.chave(6, QStringLiteral("IndSN"), QStringLiteral("1"));
    } else {
        const int cst = valor(totais, QStringLiteral("CSTICMS"), "VLR_INT").toInt();
        const vk::Decimal reducao = reducaoBase(impostos);
        if (cst == 0 || cst == 20 || cst == 90) {
            e.secao(6, QStringLiteral("ICMS") + forma::z(cst, 2));
            e.chave(8, QStringLiteral("cst"), forma::z(cst, 2));
            if (cst == 20 || (cst == 90 && reducao.sign() > 0)) e.chave(8, QStringLiteral("predbc"), forma::d(reducao.toString(), 2));
            e.chave(8, QStringLiteral("vbc"), imp("VBC"));
            e.chave(8, QStringLiteral("picms"), imp("PICMS"));
            e.chave(8, QStringLiteral("vicms"), imp("VICMS"));
            if (cst == 90 && vcred) e.chave(8, QStringLiteral("VCRED"), QStringLiteral("0.00"));
        } else if (cst == 40 || cst == 41 || cst == 51) {
            e.secao(6, QStringLiteral("ICMS45"));
            e.chave(8, QStringLiteral("cst"), forma::z(cst, 2));
        } else if (cst == 60) {
            e.secao(6, QStringLiteral("ICMS60"));
            e.chave(8, QStringLiteral("cst"), QStringLiteral("60"));
            for (const char* k : {"VBCSTRET", "PICMSSTRET", "VICMSSTRET"}) e.chave(8, QLatin1String(k), imp(k));
            if (vcred) e.chave(8, QStringLiteral("VCRED"), QStringLiteral("0.00"));
        }
    }
}

// The taker's IE indicator: 1 when its IE has digits, 2 when it is "ISENTO", else 9. The taker is
// the party TOMA names (0 sender, 1 dispatcher, 2 receiver, 3 addressee).
QString indIEToma(const Linha& cte, const QList<Linha>& cabs)
{
    static const char* const kTomador[] = {"REMET", "EXPED", "RECEB", "DESTI"};
    const int toma = cte.value("TOMA").toInt();
    const Linha tomador = toma >= 0 && toma <= 3 ? parte(cabs, QLatin1String(kTomador[toma])) : cabs.value(0);
    const QString ie = texto(tomador, "IE");
    return !forma::digitos(ie).isEmpty() ? QStringLiteral("1") : ie == QLatin1String("ISENTO") ? QStringLiteral("2") : QStringLiteral("9");
}

// The components of the service value as the CT-e carries them, whose sum is vTPrest: the
// discount is no component (it lowers the others, the freight first) and the freight by weight
// or volume is a rate outside the total.
struct Componente {
    QString nome;
    vk::Decimal valor;
};

QList<Componente> componentes(const QList<Linha>& adicionais)
{
    vk::Decimal desconto;
    QList<Componente> r;
    for (const Linha& c : adicionais) {
        const QString nome = texto(c, "VLR_STR").trimmed();
        const vk::Decimal v = forma::decimal(c.value("VLR_FLT")).round(2, vk::Rounding::HalfAwayFromZero);
        if (nome == QLatin1String("Desconto")) desconto = desconto + v;
        else if (nome != QLatin1String("Frete/Peso/Vol.") && v.sign() > 0) r << Componente{nome, v};
    }
    for (Componente& c : r) {
        const vk::Decimal abate = c.valor < desconto ? c.valor : desconto;
        c.valor = c.valor - abate;
        desconto = desconto - abate;
    }
    r.removeIf([](const Componente& c) { return c.valor.sign() <= 0; });
    return r;
}

// A party the CT-e names needs its document, name and address with the town's IBGE code; the
// field missing, below the party's group, or empty.
QString parteIncompleta(const Linha& r, const QString& grupo, const QString& endereco)
{
    const bool juridica = texto(r, "TIPO") == QLatin1String("J");
    if (forma::digitos(texto(r, juridica ? "CNPJ" : "CPF")).size() != (juridica ? 14 : 11))
        return grupo + (juridica ? QStringLiteral("/CNPJ") : QStringLiteral("/CPF")) + QStringLiteral(": documento inválido ou não informado");
    if (texto(r, "XNOME").trimmed().isEmpty()) return grupo + QStringLiteral("/xNome: nome não informado");
    for (const auto& [coluna, campo] : {std::pair{"XLGR", "xLgr"}, std::pair{"NRO", "nro"}, std::pair{"XBAIRRO", "xBairro"},
                                        std::pair{"XMUN", "xMun"}, std::pair{"UF", "UF"}})
        if (texto(r, coluna).trimmed().isEmpty())
            return grupo + QLatin1Char('/') + endereco + QLatin1Char('/') + QLatin1String(campo) + QStringLiteral(": endereço incompleto");
    if (forma::digitos(texto(r, "CMUN")).size() != 7)
        return grupo + QLatin1Char('/') + endereco + QStringLiteral("/cMun: município sem código IBGE");
    return {};
}

// What the authority would refuse in a CT-e, named by its field; empty when none.
QString recusaCte(const EncenacaoCte& enc, const QVariantMap& configuracao)
{
    for (const auto& [rotulo, grupo, endereco] : {std::tuple{"EMITE", "emit", "enderEmit"}, std::tuple{"REMET", "rem", "enderReme"},
                                                  std::tuple{"EXPED", "exped", "enderExped"}, std::tuple{"RECEB", "receb", "enderReceb"},
                                                  std::tuple{"DESTI", "dest", "enderDest"}}) {
        const Linha r = parte(enc.cabs, QLatin1String(rotulo));
        if (r.isEmpty() && QLatin1String(rotulo) != QLatin1String("EMITE")) continue;
        if (const QString f = parteIncompleta(r, QLatin1String(grupo), QLatin1String(endereco)); !f.isEmpty()) return f;
    }
    const int tpcte = texto(enc.cte, "TPCTE").toInt();
    if (tpcte == 2) return QStringLiteral("tpCTe: o CT-e de anulação não existe no leiaute 4.00 (use o evento de prestação em desacordo)");
    if (tpcte == 0 || tpcte == 3) {
        QSet<int> tipos;
        for (const Linha& d : enc.notas) {
            const int m = d.value("MOD").toInt();
            if (m == 55 || m == 1 || m == 4 || (m == 0 && !d.value("MOD").isNull())) tipos.insert(m == 4 ? 1 : m);
        }
        if (tipos.size() > 1) return QStringLiteral("infDoc: NF-e, notas em papel e declarações não podem ir no mesmo CTE");
        if (enc.unidades.isEmpty()) return QStringLiteral("infQ: o CTE precisa de ao menos uma unidade de carga");
    }
    const vk::Decimal total = forma::decimal(valor(enc.totais, QStringLiteral("VTPREST"), "VLR_FLT")).round(2, vk::Rounding::HalfAwayFromZero);
    vk::Decimal soma;
    const QList<Componente> comps = componentes(enc.adicionais);
    for (const Componente& c : comps) soma = soma + c.valor;
    if (!comps.isEmpty() && soma != total)
        return QStringLiteral("vTPrest: os componentes somam ") + soma.toString() + QStringLiteral(" e o total da prestação é ") +
               total.toString();
    if (regimeNormal(configuracao) && valor(enc.totais, QStringLiteral("CSTICMS"), "VLR_INT").toInt() == 20 &&
        reducaoBase(enc.impostos).sign() <= 0)
        return QStringLiteral("pRedBC: o CST 20 precisa de uma redução da base de cálculo");
    return {};
}

} // namespace

TextoLayout escreveCteAcbr(TdtmNFE& nfe, const PedidoLayout& p)
{
    TextoLayout t;
    const EncenacaoCte enc = leEncenacaoCte(nfe, p.idCte);
    const Linha& cte = enc.cte;
    const QList<Linha>& cabs = enc.cabs;
    const Linha& complemento = enc.complemento;
    const QList<Linha>&totais = enc.totais, &adicionais = enc.adicionais, &impostos = enc.impostos,
                             &valoresNotas = enc.valoresNotas, &fatura = enc.fatura;
    const QList<Linha>&notas = enc.notas, &unidades = enc.unidades, &veiculos = enc.veiculos;
    const QString numero = texto(cte, "NCT");
    const PorNome notasPorNome(valoresNotas);
    const QString negativo = valorNegativo({&totais, &adicionais, &impostos, &valoresNotas, &fatura});
    if (!negativo.isEmpty()) {
        t.erro = QStringLiteral("Valor negativo em ") + negativo + QStringLiteral(" do CTE ") + numero;
        return t;
    }
    if (const QString r = recusaCte(enc, p.configuracao); !r.isEmpty()) {
        t.erro = QStringLiteral("CTE ") + numero + QStringLiteral(" recusado no campo ") + r;
        return t;
    }
    t.numeroAleatorio = p.numeroAleatorio;
    if (t.numeroAleatorio == 0) t.numeroAleatorio = forma::numeroEnvio(p.agora.time(), texto(cte, "SERIE"), numero.toLongLong(), 5);
    const bool homologacao = p.configuracao.value(QStringLiteral("NRO_COPIAS2")).toInt() == 100;
    const auto nome = [&](const Linha& parte) {
        return homologacao ? QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") : texto(parte, "XNOME");
    };
    const auto d2 = [](const QVariant& v) { return forma::d(v, 2); };

    Escrita e;
    e.texto(QStringLiteral("[infCte]"));
    e.texto(QStringLiteral("    versao=4.00"));
    e.secao(0, QStringLiteral("ide"));
    e.chave(4, QStringLiteral("cCT"), QString::number(t.numeroAleatorio));
    e.chave(4, QStringLiteral("CFOP"), texto(cte, "CFOP"));
    e.chave(4, QStringLiteral("natOp"), RemoveAcentos(texto(cte, "NATOP")).toUpper());
    e.chave(4, QStringLiteral("forPag"), texto(cte, "FORPAG"));
    e.chave(4, QStringLiteral("mod"), texto(cte, "MOD"));
    e.chave(4, QStringLiteral("serie"), texto(cte, "SERIE"));
    e.chave(4, QStringLiteral("nCT"), numero);
    e.chave(4, QStringLiteral("dhEmi"), EmissorTransporte::ajusta_data_acbr(texto(cte, "DHEMI"), QStringLiteral("HORA")));
    e.chave(4, QStringLiteral("tpImp"), texto(cte, "TPIMP"));
    e.chave(4, QStringLiteral("tpemis"), QStringLiteral("1"));
    e.chave(4, QStringLiteral("procEmi"), QStringLiteral("0"));
    e.chave(4, QStringLiteral("verProc"), texto(cte, "VERPROC"));
    e.chave(4, QStringLiteral("tpCTe"), texto(cte, "TPCTE"));
    e.chave(4, QStringLiteral("refCTe"), texto(cte, "REFCTE"));
    e.chave(4, QStringLiteral("cMunEnv"), texto(cte, "CMUNENV"));
    e.chave(4, QStringLiteral("xMunEnv"), texto(cte, "XMUNENV"));
    e.chave(4, QStringLiteral("UFEnv"), texto(cte, "UFENV"));
    e.chave(4, QStringLiteral("modal"), forma::z(cte.value("MODAL").toLongLong(), 2));
    e.chave(4, QStringLiteral("tpServ"), texto(cte, "TPSERV"));
    e.chave(4, QStringLiteral("cMunIni"), texto(cte, "CMUNINI"));
    e.chave(4, QStringLiteral("xMunIni"), texto(cte, "XMUNINI"));
    e.chave(4, QStringLiteral("UFIni"), texto(cte, "UFINI"));
    e.chave(4, QStringLiteral("cMunFim"), texto(cte, "CMUNFIM"));
    e.chave(4, QStringLiteral("xMunFim"), texto(cte, "XMUNFIM"));
    e.chave(4, QStringLiteral("UFFim"), texto(cte, "UFFIM"));
    e.chave(4, QStringLiteral("retira"), texto(cte, "RETIRA"));
    e.chave(4, QStringLiteral("xDetRetira"), texto(cte, "XDETRETIRA"));
    e.chave(4, QStringLiteral("cUF"), texto(cte, "CUF"));
    e.chave(4, QStringLiteral("indIEToma"), indIEToma(cte, cabs));
    e.secao(0, QStringLiteral("toma3"));
    e.chave(4, QStringLiteral("Toma"), texto(cte, "TOMA"));
    // Complement and the approximate taxes.
    e.secao(0, QStringLiteral("compl"));
    e.chave(4, QStringLiteral("xCaracAd"), texto(complemento, "XCARACAD"));
    e.chave(4, QStringLiteral("xCaracSer"), texto(complemento, "XCARACSER"));
    e.chave(4, QStringLiteral("xEmi"), texto(complemento, "XEMI"));
    e.chave(4, QStringLiteral("tpPer"), QStringLiteral("0"));
    e.chave(4, QStringLiteral("tpHor"), QStringLiteral("0"));
    e.chave(4, QStringLiteral("origCalc"), texto(complemento, "ORIGCALC"));
    e.chave(4, QStringLiteral("destCalc"), texto(complemento, "DESTCALC"));
    e.chave(4, QStringLiteral("xObs"), linhasComPontoVirgula(texto(complemento, "XOBS")));
    e.secao(0, QStringLiteral("obsCont001"));
    e.chave(4, QStringLiteral("xCampo"), QStringLiteral("Lei da Transparencia"));
    e.chave(4, QStringLiteral("xTexto"), QStringLiteral("Valor aproximado dos tributos: R$ ") +
                                            d2(valor(totais, QStringLiteral("VTOTTRIB"), "VLR_FLT")) + QStringLiteral(" ( fonte IBPT )"));
    // Parties.
    const Linha emite = parte(cabs, QStringLiteral("EMITE"));
    e.secao(0, QStringLiteral("emit"));
    e.chave(4, QStringLiteral("cnpj"), forma::digitos(texto(emite, "CNPJ")).left(14));
    e.chave(4, QStringLiteral("ie"), ie(emite));
    e.chave(4, QStringLiteral("xnome"), texto(emite, "XNOME"));
    e.chave(4, QStringLiteral("xfant"), texto(emite, "XFANT"));
    for (const char* k : {"xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun"})
        e.chave(4, QLatin1String(k), texto(emite, QByteArray(k).toUpper().constData()));
    e.chave(4, QStringLiteral("cep"), forma::digitos(texto(emite, "CEP")));
    e.chave(4, QStringLiteral("uf"), texto(emite, "UF"));
    e.chave(4, QStringLiteral("fone"), forma::digitos(texto(emite, "FONE")));
    e.chave(4, QStringLiteral("CRT"), crt(p.configuracao));
    const auto endereco = [&](const Linha& r, std::initializer_list<const char*> chaves) {
        for (const char* k : chaves) {
            const QString kk = QLatin1String(k);
            if (kk == QLatin1String("cep") || kk == QLatin1String("fone"))
                e.chave(4, kk, forma::digitos(texto(r, QByteArray(k).toUpper().constData())));
            else
                e.chave(4, kk, texto(r, QByteArray(k).toUpper().constData()));
        }
    };
    const Linha remet = parte(cabs, QStringLiteral("REMET"));
    if (!remet.isEmpty()) {
        e.secao(0, QStringLiteral("rem"));
        e.chave(4, QStringLiteral("CNPJCPF"), cnpjcpf(remet));
        e.chave(4, QStringLiteral("ie"), ie(remet));
        e.chave(4, QStringLiteral("xnome"), nome(remet));
        endereco(remet, {"xfant", "fone", "xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun", "cep", "uf", "cpais", "xpais", "email"});
    }
    // Carried documents, numbered by their item.
    const int tpcte = texto(cte, "TPCTE").toInt();
    if (tpcte == 0 || tpcte == 3) {
        const QString dPrev = forma::dmy(complemento.value("DPREV"));
        for (const Linha& d : notas) {
            const int mod = d.value("MOD").toInt();
            if (mod != 1 && mod != 4) continue;
            const QString n = texto(d, "NRO_ITEM");
            e.secao(0, QStringLiteral("infNF") + forma::z(n.toLongLong(), 3));
            e.chave(6, QStringLiteral("mod"), forma::z(mod, 2));
            e.chave(6, QStringLiteral("serie"), texto(d, "SERIE"));
            e.chave(6, QStringLiteral("nDoc"), texto(d, "NDOC"));
            e.chave(6, QStringLiteral("dEmi"), forma::dmy(d.value("DEMI")));
            for (const auto& [k, v] : {std::pair{"vbc", "Vbc"}, std::pair{"vicms", "vicms"}, std::pair{"vbcst", "vbcst"},
                                       std::pair{"vst", "vst"}, std::pair{"vprod", "vprod"}, std::pair{"vnf", "vnf"}})
                e.chave(6, QLatin1String(k), d2(valor(notasPorNome, QLatin1String(v) + n, "VLR_FLT")));
            e.chave(6, QStringLiteral("ncfop"), texto(d, "NCFOP"));
            e.chave(6, QStringLiteral("nPeso"), forma::d(d.value("NPESO"), 3));
            e.chave(6, QStringLiteral("dPrev"), dPrev);
        }
        for (const Linha& d : notas) {
            if (d.value("MOD").toInt() != 55) continue;
            e.secao(0, QStringLiteral("infNFe") + forma::z(d.value("NRO_ITEM").toLongLong(), 3));
            e.chave(6, QStringLiteral("chave"), texto(d, "CHAVE"));
            e.chave(6, QStringLiteral("dPrev"), dPrev);
        }
        for (const Linha& d : notas) {
            if (d.value("MOD").isNull() || d.value("MOD").toInt() != 0) continue;
            const QString n = texto(d, "NRO_ITEM");
            e.secao(0, QStringLiteral("infOutros") + forma::z(n.toLongLong(), 3));
            e.chave(6, QStringLiteral("tpDoc"), QStringLiteral("00"));
            e.chave(6, QStringLiteral("descOutros"), QStringLiteral("Declaracao"));
            e.chave(6, QStringLiteral("nDoc"), texto(d, "NDOC"));
            e.chave(6, QStringLiteral("dEmi"), forma::dmy(d.value("DEMI")));
            e.chave(6, QStringLiteral("vDocFisc"), d2(valor(notasPorNome, QStringLiteral("vnf") + n, "VLR_FLT")));
            e.chave(6, QStringLiteral("dPrev"), dPrev);
        }
    }
    const Linha desti = parte(cabs, QStringLiteral("DESTI"));
    if (!desti.isEmpty()) {
        e.secao(0, QStringLiteral("dest"));
        e.chave(4, QStringLiteral("CNPJCPF"), cnpjcpf(desti));
        e.chave(4, QStringLiteral("ie"), ie(desti));
        e.chave(4, QStringLiteral("xnome"), nome(desti));
        endereco(desti, {"fone", "xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun", "uf", "cep", "cpais", "xpais"});
    }
    for (const auto& [rotulo, secao] : {std::pair{"EXPED", "exped"}, std::pair{"RECEB", "receb"}}) {
        const Linha r = parte(cabs, QLatin1String(rotulo));
        if (r.isEmpty()) continue;
        e.secao(0, QLatin1String(secao));
        e.chave(4, QStringLiteral("CNPJCPF"), cnpjcpf(r));
        e.chave(4, QStringLiteral("ie"), ie(r));
        e.chave(4, QStringLiteral("xnome"), nome(r));
        endereco(r, {"fone", "email", "xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun", "uf", "cep", "cpais", "xpais"});
    }
    // Service value, its components above zero, taxes.
    e.secao(0, QStringLiteral("vPrest"));
    e.chave(4, QStringLiteral("vtPrest"), d2(valor(totais, QStringLiteral("VTPREST"), "VLR_FLT")));
    e.chave(4, QStringLiteral("vRec"), d2(valor(totais, QStringLiteral("VRec"), "VLR_FLT")));
    int n = 0;
    for (const Componente& c : componentes(adicionais)) {
        e.secao(4, QStringLiteral("Comp") + nnn(++n));
        e.chave(6, QStringLiteral("xNome"), c.nome);
        e.chave(6, QStringLiteral("vcomp"), d2(c.valor.toString()));
    }
    e.secao(0, QStringLiteral("Imp"));
    e.chave(4, QStringLiteral("vTotTrib"), d2(valor(totais, QStringLiteral("VTOTTRIB"), "VLR_FLT")));
    e.chave(4, QStringLiteral("InfadFisco"), QString());
    grupoIcms(e, p.configuracao, totais, impostos, true);
    // Cargo, quantities, road transport: for every CT-e type.
    e.secao(4, QStringLiteral("InfCarga"));
    e.chave(6, QStringLiteral("vCarga"), d2(valor(totais, QStringLiteral("vCarga"), "VLR_FLT")));
    e.chave(6, QStringLiteral("ProPred"), texto(complemento, "PRODPRED"));
    e.chave(6, QStringLiteral("xOutCat"), texto(complemento, "XOUTCAT"));
    n = 0;
    for (const Linha& u : unidades) {
        e.secao(0, QStringLiteral("infQ") + nnn(++n));
        e.chave(6, QStringLiteral("cUnid"), forma::z(u.value("CUNID").toLongLong(), 2));
        e.chave(6, QStringLiteral("tpMed"), texto(u, "TPMED"));
        e.chave(6, QStringLiteral("qCarga"), forma::d(u.value("QV_CARGA"), 4));
    }
    e.secao(0, QStringLiteral("rodo"));
    e.chave(6, QStringLiteral("rntrc"), forma::rntrc(p.configuracao.value(QStringLiteral("NRO_RNTRC")).toString().trimmed()));
    n = 0;
    for (const Linha& v : veiculos) {
        e.secao(0, QStringLiteral("veic") + nnn(++n));
        e.chave(8, QStringLiteral("Placa"), texto(v, "PLACA"));
        e.chave(8, QStringLiteral("Renavam"), texto(v, "RENAVAM"));
        e.chave(8, QStringLiteral("uf"), texto(v, "UF"));
        const Linha dono = parte(cabs, QStringLiteral("VEIC") + texto(v, "CINT"));
        if (dono.isEmpty()) continue;
        e.chave(10, QStringLiteral("cnpjcpf"), cnpjcpf(dono));
        e.chave(10, QStringLiteral("xnome"), texto(dono, "XNOME"));
        e.chave(10, QStringLiteral("ie"), texto(dono, "IE"));
        e.chave(10, QStringLiteral("propuf"), texto(dono, "UF"));
        e.chave(10, QStringLiteral("tpprop"), texto(dono, "CPAIS"));
    }
    const Linha motorista = parte(cabs, QStringLiteral("MOTORISTA"));
    if (!motorista.isEmpty()) {
        e.secao(6, QStringLiteral("moto"));
        e.chave(8, QStringLiteral("xnome"), texto(motorista, "XNOME"));
        e.chave(8, QStringLiteral("cpf"), forma::digitos(texto(motorista, "CPF")));
    }
    // Duplicates: vOrig and vLiq are their exact sum.
    if (!fatura.isEmpty()) {
        vk::Decimal soma;
        for (const Linha& f : fatura) {
            const QString v = vk::db::Field::textOf(f.value("VLR_FLT")).trimmed();
            if (!v.isEmpty()) soma = soma + vk::Decimal::parse(v);
        }
        e.secao(0, QStringLiteral("cobr"));
        e.chave(4, QStringLiteral("nFat"), numero);
        e.chave(4, QStringLiteral("vOrig"), forma::d(soma.toString(), 2));
        // No discount on the bill: the layout takes no zero discount, so none is written.
        e.chave(4, QStringLiteral("vLiq"), forma::d(soma.toString(), 2));
        n = 0;
        for (const Linha& f : fatura) {
            const QDate venc = QDate::fromString(texto(f, "CAMPO_VLR").trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (!venc.isValid()) {
                t.erro = QStringLiteral("Vencimento inválido na fatura do CTE ") + numero + QStringLiteral(": ") + texto(f, "CAMPO_VLR");
                return t;
            }
            e.secao(4, QStringLiteral("dup") + nnn(++n));
            e.chave(6, QStringLiteral("ndup"), texto(f, "VLR_STR"));
            e.chave(6, QStringLiteral("dvenc"), venc.toString(QStringLiteral("dd/MM/yyyy")));
            e.chave(6, QStringLiteral("vdup"), d2(f.value("VLR_FLT")));
        }
    }
    t.bytes = e.bytes();
    return t;
}

TextoLayout escreveCteSeccionado(TdtmNFE& nfe, const PedidoLayout& p)
{
    TextoLayout t;
    const EncenacaoCte enc = leEncenacaoCte(nfe, p.idCte);
    const Linha& cte = enc.cte;
    const QList<Linha>& cabs = enc.cabs;
    const Linha& complemento = enc.complemento;
    const QList<Linha>&totais = enc.totais, &adicionais = enc.adicionais, &impostos = enc.impostos,
                             &valoresNotas = enc.valoresNotas, &fatura = enc.fatura;
    const QList<Linha>&notas = enc.notas, &unidades = enc.unidades, &seguros = enc.seguros, &veiculos = enc.veiculos;
    const QString numero = texto(cte, "NCT");
    const PorNome notasPorNome(valoresNotas);
    // The layout writes amounts without a sign: a negative one stops the document instead.
    QString negativo = valorNegativo({&totais, &adicionais, &impostos, &valoresNotas, &fatura});
    for (const Linha& s : seguros)
        if (negativo.isEmpty() && !texto(s, "QV_CARGA").isEmpty() && vk::Decimal::parse(texto(s, "QV_CARGA")).sign() < 0)
            negativo = QStringLiteral("vCarga do seguro");
    if (!negativo.isEmpty()) {
        t.erro = QStringLiteral("Valor negativo em ") + negativo + QStringLiteral(" do CTE ") + numero;
        return t;
    }
    if (const QString r = recusaCte(enc, p.configuracao); !r.isEmpty()) {
        t.erro = QStringLiteral("CTE ") + numero + QStringLiteral(" recusado no campo ") + r;
        return t;
    }
    t.numeroAleatorio = p.numeroAleatorio;
    if (t.numeroAleatorio == 0) t.numeroAleatorio = forma::numeroEnvio(p.agora.time(), texto(cte, "SERIE"), numero.toLongLong(), 6);
    const bool homologacao = p.configuracao.value(QStringLiteral("NRO_COPIAS2")).toInt() == 100;
    const auto nome = [&](const Linha& parte) {
        return homologacao ? QStringLiteral("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") : texto(parte, "XNOME");
    };
    const auto d2 = [](const QVariant& v) { return forma::d(v, 2); };
    const auto ymd = [](const QVariant& v) { return v.toDate().toString(QStringLiteral("yyyy-MM-dd")); };

    Escrita e;
    e.secao(0, QStringLiteral("ide"));
    const std::vector<std::pair<const char*, const char*>> ide{
        {"cUF", "CUF"},       {"Cfop", "CFOP"},       {"natop", "NATOP"},     {"forpag", "FORPAG"},   {"mod", "MOD"},
        {"serie", "SERIE"},   {"nct", "NCT"},         {"dhEmi", "DHEMI"},     {"tpimp", "TPIMP"},     {"tpcte", "TPCTE"},
        {"verProc", "VERPROC"}, {"refCte", "REFCTE"}, {"modal", nullptr},     {"tpServ", "TPSERV"},   {"cMunEnv", "CMUNENV"},
        {"xMunEnv", "XMUNENV"}, {"ufEnv", "UFENV"},   {"cMunIni", "CMUNINI"}, {"xMunIni", "XMUNINI"}, {"ufIni", "UFINI"},
        {"cMunFim", "CMUNFIM"}, {"xMunFim", "XMUNFIM"}, {"ufFim", "UFFIM"},   {"Retira", "RETIRA"},   {"xDetretira", "XDETRETIRA"}};
    for (const auto& [k, c] : ide)
        e.chave(4, QLatin1String(k), c ? texto(cte, c) : forma::z(cte.value("MODAL").toLongLong(), 2));
    e.chave(4, QStringLiteral("indIEToma"), indIEToma(cte, cabs));
    e.secao(0, QStringLiteral("toma03"));
    e.chave(4, QStringLiteral("Toma"), texto(cte, "TOMA"));
    e.secao(0, QStringLiteral("COMPL"));
    for (const auto& [k, c] : {std::pair{"xCaracAd", "XCARACAD"}, std::pair{"xCaracSer", "XCARACSER"}, std::pair{"xEmi", "XEMI"},
                               std::pair{"origCalc", "ORIGCALC"}, std::pair{"destCalc", "DESTCALC"}})
        e.chave(4, QLatin1String(k), texto(complemento, c));
    QString obs;
    if (!texto(complemento, "XOBS").isEmpty()) {
        QStringList linhas = texto(complemento, "XOBS").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        if (linhas.size() > 1 && linhas.last().isEmpty()) linhas.removeLast(); // a final line break adds no line
        for (const QString& l : linhas) obs += l + QLatin1Char('|');
    }
    e.chave(4, QStringLiteral("xObs"), obs);
    e.secao(0, QStringLiteral("OBSCONT"));
    e.chave(4, QStringLiteral("xCampo"), QStringLiteral("Lei da Transparencia"));
    e.chave(4, QStringLiteral("xTexto"), QStringLiteral("Valor aproximado dos tributos: R$ ") +
                                            d2(valor(totais, QStringLiteral("VTOTTRIB"), "VLR_FLT")) + QStringLiteral(" ( fonte IBPT )"));
    // Parties.
    const auto cnpjOuCpf = [&](int indent, const Linha& r) {
        if (texto(r, "TIPO") == QLatin1String("J"))
            e.chave(indent, QStringLiteral("cnpj"), forma::digitos(texto(r, "CNPJ")).left(14));
        else
            e.chave(indent, QStringLiteral("cpf"), forma::digitos(texto(r, "CPF")));
    };
    const auto colunas = [&](const Linha& r, std::initializer_list<const char*> chaves) {
        for (const char* k : chaves) {
            const QString kk = QLatin1String(k);
            const QByteArray c = QByteArray(k).toUpper();
            e.chave(4, kk, kk == QLatin1String("cep") || kk == QLatin1String("fone") || kk == QLatin1String("ie") ? forma::digitos(texto(r, c.constData()))
                                                                                                                  : texto(r, c.constData()));
        }
    };
    const Linha emite = parte(cabs, QStringLiteral("EMITE"));
    e.secao(0, QStringLiteral("emit"));
    e.chave(4, QStringLiteral("cnpj"), forma::digitos(texto(emite, "CNPJ")).left(14));
    e.chave(4, QStringLiteral("ie"), forma::digitos(texto(emite, "IE")));
    e.chave(4, QStringLiteral("xnome"), texto(emite, "XNOME"));
    e.chave(4, QStringLiteral("xfant"), texto(emite, "XFANT"));
    e.chave(4, QStringLiteral("CRT"), crt(p.configuracao));
    e.secao(0, QStringLiteral("enderEmit"));
    colunas(emite, {"xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun", "cep", "uf", "fone"});
    const auto local = [&](const char* rotulo, const char* secao) {
        const Linha r = parte(cabs, QLatin1String(rotulo));
        if (r.isEmpty()) return;
        e.secao(0, QLatin1String(secao));
        cnpjOuCpf(4, r);
        e.chave(4, QStringLiteral("xnome"), nome(r));
        colunas(r, {"xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun", "uf"});
    };
    const auto pessoa = [&](const char* rotulo, const char* secao, const char* endereco, bool remetente) {
        const Linha r = parte(cabs, QLatin1String(rotulo));
        if (r.isEmpty()) return false;
        e.secao(0, QLatin1String(secao));
        cnpjOuCpf(4, r);
        // "ISENTO" stays: the taker's IE indicator 2 goes with it.
        e.chave(4, QStringLiteral("ie"), ie(r));
        e.chave(4, QStringLiteral("xnome"), nome(r));
        if (remetente) colunas(r, {"xfant"});
        colunas(r, {"fone", "email"});
        e.secao(0, QLatin1String(endereco));
        colunas(r, {"xlgr", "nro", "xcpl", "xbairro", "cmun", "xmun", "uf", "cep", "cpais", "xpais"});
        return true;
    };
    if (pessoa("REMET", "rem", "enderReme", true)) local("COLET", "locColeta");
    pessoa("EXPED", "exped", "enderExped", false);
    pessoa("RECEB", "receb", "enderReceb", false);
    if (pessoa("DESTI", "dest", "enderDest", false)) local("ENTRE", "locEnt");
    // Service value, components above zero, taxes.
    e.secao(0, QStringLiteral("VPrest"));
    e.chave(4, QStringLiteral("vtPrest"), d2(valor(totais, QStringLiteral("VTPREST"), "VLR_FLT")));
    e.chave(4, QStringLiteral("vRec"), d2(valor(totais, QStringLiteral("VRec"), "VLR_FLT")));
    for (const Componente& c : componentes(adicionais)) {
        e.secao(4, QStringLiteral("Comp"));
        e.chave(6, QStringLiteral("xNome"), c.nome);
        e.chave(6, QStringLiteral("vcomp"), d2(c.valor.toString()));
    }
    e.secao(0, QStringLiteral("Imp"));
    e.chave(4, QStringLiteral("InfadFisco"), QString());
    e.chave(4, QStringLiteral("vTotTrib"), d2(valor(totais, QStringLiteral("VTOTTRIB"), "VLR_FLT")));
    grupoIcms(e, p.configuracao, totais, impostos, false);
    // A normal or substitute CT-e: cargo, carried documents, insurance, road transport.
    const int tpcte = texto(cte, "TPCTE").toInt();
    if (tpcte == 0 || tpcte == 3) {
        const QString dPrev = ymd(complemento.value("DPREV"));
        e.secao(0, QStringLiteral("InfCteNorm"));
        e.secao(4, QStringLiteral("InfCarga"));
        e.chave(6, QStringLiteral("vCarga"), d2(valor(totais, QStringLiteral("vCarga"), "VLR_FLT")));
        e.chave(6, QStringLiteral("ProPred"), texto(complemento, "PRODPRED"));
        e.chave(6, QStringLiteral("xOutCat"), texto(complemento, "XOUTCAT"));
        for (const Linha& u : unidades) {
            e.secao(4, QStringLiteral("infq"));
            e.chave(6, QStringLiteral("cUnid"), forma::z(u.value("CUNID").toLongLong(), 2));
            e.chave(6, QStringLiteral("tpMed"), texto(u, "TPMED"));
            e.chave(6, QStringLiteral("qCarga"), forma::d(u.value("QV_CARGA"), 4));
        }
        for (const Linha& d : notas) {
            const int mod = d.value("MOD").toInt();
            const QString n = texto(d, "NRO_ITEM");
            if (mod == 1 || mod == 4) {
                e.secao(4, QStringLiteral("infNF"));
                e.chave(6, QStringLiteral("mod"), forma::z(mod, 2));
                e.chave(6, QStringLiteral("serie"), texto(d, "SERIE"));
                e.chave(6, QStringLiteral("nDoc"), texto(d, "NDOC"));
                e.chave(6, QStringLiteral("dEmi"), ymd(d.value("DEMI")));
                for (const auto& [k, v] : {std::pair{"vbc", "Vbc"}, std::pair{"vicms", "vicms"}, std::pair{"vbcst", "vbcst"},
                                           std::pair{"vst", "vst"}, std::pair{"vprod", "vprod"}, std::pair{"vnf", "vnf"}})
                    e.chave(6, QLatin1String(k), d2(valor(notasPorNome, QLatin1String(v) + n, "VLR_FLT")));
                e.chave(6, QStringLiteral("ncfop"), texto(d, "NCFOP"));
                e.chave(6, QStringLiteral("nPeso"), forma::d(d.value("NPESO"), 3));
                e.chave(6, QStringLiteral("dPrev"), dPrev);
            } else if (mod == 55) {
                e.secao(4, QStringLiteral("infNFE"));
                e.chave(6, QStringLiteral("chave"), texto(d, "CHAVE"));
                e.chave(6, QStringLiteral("dPrev"), dPrev);
            }
        }
        for (const Linha& s : seguros) {
            e.secao(4, QStringLiteral("seg"));
            e.chave(6, QStringLiteral("RespSeg"), forma::z(s.value("RESPSEG").toLongLong(), 1));
            e.chave(6, QStringLiteral("xSeg"), texto(s, "XSEG"));
            e.chave(6, QStringLiteral("nApol"), texto(s, "NAPOL"));
            e.chave(6, QStringLiteral("vCarga"), d2(s.value("QV_CARGA")));
        }
        e.secao(4, QStringLiteral("rodo"));
        e.chave(6, QStringLiteral("rntrc"), forma::rntrc(p.configuracao.value(QStringLiteral("NRO_RNTRC")).toString().trimmed()));
        e.chave(6, QStringLiteral("dPrev"), dPrev);
        e.chave(6, QStringLiteral("lota"), QStringLiteral("0"));
        for (const Linha& v : veiculos) {
            e.secao(6, QStringLiteral("veic"));
            e.chave(8, QStringLiteral("cInt"), forma::z(v.value("CINT").toLongLong(), 2));
            e.chave(8, QStringLiteral("Renavam"), texto(v, "RENAVAM"));
            e.chave(8, QStringLiteral("Placa"), texto(v, "PLACA"));
            e.chave(8, QStringLiteral("tara"), forma::inteiro(v.value("TARA")));
            e.chave(8, QStringLiteral("capKg"), forma::inteiro(v.value("CAPKG")));
            e.chave(8, QStringLiteral("CapM3"), forma::inteiro(v.value("CAPM3")));
            e.chave(8, QStringLiteral("tpProp"), texto(v, "TPPROP"));
            e.chave(8, QStringLiteral("tpVeic"), forma::z(v.value("TPVEIC").toLongLong(), 1));
            e.chave(8, QStringLiteral("tpRod"), forma::z(v.value("TPROD").toLongLong(), 2));
            e.chave(8, QStringLiteral("tpCar"), forma::z(v.value("TPCAR").toLongLong(), 2));
            e.chave(8, QStringLiteral("uf"), texto(v, "UF"));
            const Linha dono = parte(cabs, QStringLiteral("VEIC") + texto(v, "CINT"));
            if (dono.isEmpty()) continue;
            e.secao(8, QStringLiteral("prop"));
            cnpjOuCpf(10, dono);
            e.chave(10, QStringLiteral("rntrc"), forma::rntrc(texto(dono, "CEP")));
            e.chave(10, QStringLiteral("xnome"), texto(dono, "XNOME"));
            e.chave(10, QStringLiteral("ie"), texto(dono, "IE"));
            e.chave(10, QStringLiteral("uf"), texto(dono, "UF"));
            e.chave(10, QStringLiteral("tpprop"), texto(dono, "CPAIS"));
        }
        const Linha motorista = parte(cabs, QStringLiteral("MOTORISTA"));
        if (!motorista.isEmpty()) {
            e.secao(0, QStringLiteral("moto"));
            e.chave(4, QStringLiteral("xnome"), texto(motorista, "XNOME"));
            e.chave(4, QStringLiteral("cpf"), forma::digitos(texto(motorista, "CPF")));
        }
    }
    if (!fatura.isEmpty()) {
        e.secao(0, QStringLiteral("cobr"));
        for (const Linha& f : fatura) {
            const QDate venc = QDate::fromString(texto(f, "CAMPO_VLR").trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (!venc.isValid()) {
                t.erro = QStringLiteral("Vencimento inválido na fatura do CTE ") + numero + QStringLiteral(": ") + texto(f, "CAMPO_VLR");
                return t;
            }
            e.secao(4, QStringLiteral("dup"));
            e.chave(6, QStringLiteral("ndup"), texto(f, "VLR_STR"));
            e.chave(6, QStringLiteral("dvenc"), venc.toString(QStringLiteral("yyyy-MM-dd")));
            e.chave(6, QStringLiteral("vdup"), d2(f.value("VLR_FLT")));
        }
    }
    t.bytes = e.bytes();
    return t;
}

} // namespace vk::cte
