/*
 * Drives the writing of one document and supplies the line buffers and checked conversions its
 * group writers use. Header groups go straight to the file buffer; tax lines gather in their own
 * buffer, move to the item buffer and reach the file last. Lines that matter to the totals leave a
 * mark, counted when the line enters the item buffer, so discarded tax lines add nothing. A value
 * that cannot be converted is thrown as an ErroCampo naming its field, which ends the document.
 */
#include "EscritaNota.h"

#include <base/Identificadores.h>

#include "RegistroDocumento.h"

#include <core/negocio/TabelasIbge.h>
#include <base/Windows1252.h>
#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>

#include <algorithm>
#include <utility>

namespace vk::nfe {

vk::Decimal arred(int casas, const vk::Decimal& v)
{
    return ArredondaCasas(casas, v);
}

qint64 numeroDe(const QString& texto)
{
    const QString d = SoNumeros(texto);
    // Keeps the last 18 digits, which always fit a 64-bit integer; a longer text loses its leading
    // digits instead of overflowing to 0.
    return d.isEmpty() ? 0 : d.right(18).toLongLong();
}

bool estadoDoAmbienteTeste(const QString& uf)
{
    static const QString estados = QStringLiteral(".AM.BA.CE.GO.MG.MS.MT.PA.PE.RN.SE.SP.PR.");
    // The dots on both sides make only a whole code match: "SP" is looked up as ".SP.", while "S"
    // or an empty state finds nothing.
    return estados.contains(QLatin1Char('.') + uf + QLatin1Char('.'), Qt::CaseInsensitive);
}

// The data module, the IBGE tables and the label exclusions are held by reference and must outlive
// this object.
EscritaNota::EscritaNota(Entrada entrada, const OpcoesTexto& opcoes, const QDateTime& agora, TdtmNFE& nfe,
                         TabelasIbge& ibge, const ExclusaoRotulos& exclusao)
    : m_e(std::move(entrada)), m_opcoes(opcoes), m_agora(agora), m_nfe(nfe), m_ibge(ibge), m_exclusao(exclusao)
{
    m_codigoAleatorio = opcoes.codigoAleatorio;
    // The cycle given in the options wins; the record's own model decides only when there is none.
    const bool nfce = opcoes.ciclo ? *opcoes.ciclo == CicloEnvio::NFCe : n().i("Modelo") == 65;
    m_ciclo = nfce ? CicloEnvio::NFCe : CicloEnvio::NFe;
    // As the send does before writing: model 0 is the send's own model, purpose 0 is normal.
    m_modelo = RegistroDocumento::modeloParaEnvio(n().i("Modelo"), nfce);
    m_finalidade = RegistroDocumento::finalidadeParaEnvio(n().i("finalidade_nfe"));
}

// Defined here because the header only forward-declares Query, and the unique_ptr members need the
// complete type to delete it.
EscritaNota::~EscritaNota() = default;

void EscritaNota::escreve()
{
    // The groups in the emitter's order; the items go to their buffer before the groups that
    // read their running totals, and stand last in the file after an empty line.
    partilhaAplica = true;
    partilhaItem = false;
    GeraEmitente_4g();
    GeraDestinatario_4g();
    GeraTransportadorVolumes();
    GeraProdutos_Memo_4g();
    GeraInfoADC();
    // The model comes from the cycle, not from the record, so a record with model 0 still passes
    // 55 or 65.
    GeraFatura_4g_com_IndPag(m_ciclo == CicloEnvio::NFCe ? 65 : 55);
    GeraICMSTotal_com_VtotTrib_4g();
    if (m_ciclo == CicloEnvio::NFe) GeraExporta();
    m_arquivo.linha(0, {}, {});
    Writeln_memo(QStringLiteral("GRAVA_PARA_TXT"));
}

// Writes straight into the buffer: the line's full length is computed first, one byte per
// character, and the converter is used only when that fails. An empty key drops both the padding
// and the " = ".
void LinhasWindows1252::linha(int indent, QStringView chave, QStringView valor)
{
    // Keys are padded to 15 characters, longer ones stay whole, and 3 more hold " = ". With indent
    // 2, key "cpf" and an 11-digit value the line takes 2 + 18 + 11 + 2 = 33 bytes.
    const qsizetype largura = chave.isEmpty() ? 0 : std::max<qsizetype>(chave.size(), 15) + 3;
    const qsizetype tamanho = indent + largura + valor.size() + 2;
    const qsizetype inicio = m_bytes.size();
    reservaMais(tamanho);
    m_bytes.resize(inicio + tamanho);
    // Taken after the resize, which may move the buffer.
    char* c = m_bytes.data() + inicio;
    c = std::fill_n(c, indent, ' ');
    // Below U+0080 and from U+00A0 to U+00FF the code page is the character's own number; any
    // other character sends the line through the converter.
    const auto direto = [&c](QStringView texto) {
        for (const QChar q : texto) {
            const char16_t u = q.unicode();
            if (u >= 0x100 || (u >= 0x80 && u < 0xA0)) return false;
            *c++ = char(u);
        }
        return true;
    };
    bool ok = direto(chave);
    if (ok && !chave.isEmpty()) {
        c = std::fill_n(c, largura - 3 - chave.size(), ' ');
        c = std::copy_n(" = ", 3, c);
    }
    if (ok) ok = direto(valor);
    if (ok) {
        *c++ = '\r';
        *c++ = '\n';
        return;
    }
    // Drops the partly written line before it is built again as text. The euro sign comes this
    // way: it is U+20AC but a single byte, 0x80, in the code page.
    m_bytes.truncate(inicio);
    const QString texto = Sp(indent, chave.toString(), valor);
    if (const std::optional<QByteArray> convertida = vk::texto::emWindows1252(texto)) {
        m_bytes += *convertida;
        m_bytes += "\r\n";
    } else if (!m_fora) {
        // Only the first failure is kept. The name is what stands before the first "=", or the
        // whole line for a group header.
        m_fora = ErroCampo{texto.section(QLatin1Char('='), 0, 0).trimmed(),
                           QStringLiteral("caractere fora do código Windows-1252 em \"%1\"").arg(texto.trimmed())};
    }
}

void LinhasWindows1252::reservaMais(qsizetype n)
{
    const qsizetype precisa = m_bytes.size() + n;
    // Doubling keeps many short appends cheap: with capacity 1000 and 1090 bytes needed, 2000 are
    // reserved.
    if (m_bytes.capacity() < precisa) m_bytes.reserve(std::max(2 * m_bytes.capacity(), precisa));
}

void LinhasWindows1252::acrescenta(LinhasWindows1252& outras)
{
    // Copied into room of its own: the other buffer keeps its room for what it writes next.
    reservaMais(outras.m_bytes.size());
    m_bytes.append(outras.m_bytes.constData(), outras.m_bytes.size());
    // An error already held here wins over the other buffer's.
    if (!m_fora) m_fora = std::move(outras.m_fora);
    outras.limpa();
}

// Keeps whichever buffer has more room. Lines and error held so far are dropped, so call it before
// writing anything.
void LinhasWindows1252::recebeEspaco(QByteArray espaco)
{
    espaco.resize(0);
    if (espaco.capacity() > m_bytes.capacity()) m_bytes = std::move(espaco);
    limpa();
}

QByteArray LinhasWindows1252::devolveEspaco()
{
    limpa();
    return std::exchange(m_bytes, QByteArray());
}

void LinhasWindows1252::limpa()
{
    // The buffer keeps its room: the tax buffer is filled again for every item.
    m_bytes.resize(0);
    m_fora.reset();
}

// The two command words share the channel with ordinary lines. Emptying also resets the totals,
// whereas moving the lines to the file leaves them readable.
void EscritaNota::Writeln_memo(const QString& texto)
{
    if (texto == QLatin1String("ZERA_MEMO")) {
        memoprod.limpa();
        m_soma = {};
    } else if (texto == QLatin1String("GRAVA_PARA_TXT")) {
        m_arquivo.acrescenta(memoprod);
    } else {
        memoprod.linha(0, {}, texto);
        if (const auto m = marcaDoGrupo(texto)) soma(*m);
    }
}

void EscritaNota::Writeln_memo_Imp(const QString& texto)
{
    if (texto == QLatin1String("ZERA_MEMO")) {
        memoImp.limpa();
        m_marcasImp.clear();
    } else if (texto == QLatin1String("GRAVA_PARA_TXT")) {
        memoprod.acrescenta(memoImp);
        // Replayed in the order written, because a group mark decides which of the following keys
        // count.
        for (const MarcaTotal& m : m_marcasImp) soma(m);
        m_marcasImp.clear();
    } else {
        memoImp.linha(0, {}, texto);
        if (const auto m = marcaDoGrupo(texto)) m_marcasImp.push_back(*m);
    }
}

void EscritaNota::prodCab(int indent, const QString& grupo)
{
    memoprod.linha(indent, {}, grupo);
    if (const auto m = marcaDoGrupo(grupo)) soma(*m);
}

// The mark is taken from the same trimmed text that is written, so the totals agree with the file.
void EscritaNota::prod(int indent, const QString& chave, const QString& valor)
{
    const QStringView v = QStringView(valor).trimmed();
    memoprod.linha(indent, chave, v);
    if (const auto m = marcaDoValor(chave, v)) soma(*m);
}

void EscritaNota::impCab(int indent, const QString& grupo)
{
    memoImp.linha(indent, {}, grupo);
    if (const auto m = marcaDoGrupo(grupo)) m_marcasImp.push_back(*m);
}

// The mark waits beside the tax lines and counts only if they are moved to the item buffer.
void EscritaNota::imp(int indent, const QString& chave, const QString& valor)
{
    const QStringView v = QStringView(valor).trimmed();
    memoImp.linha(indent, chave, v);
    if (const auto m = marcaDoValor(chave, v)) m_marcasImp.push_back(*m);
}

// An item field reads like "name (item 3)"; without a field name the text itself is given.
QString Campo::str() const
{
    if (!nome) return texto;
    return QStringLiteral("%1 (item %2)").arg(QString::fromLatin1(nome)).arg(item);
}

void EscritaNota::falha(const Campo& campo, const QString& motivo) const
{
    throw ErroCampo{campo.str(), motivo};
}

// Turns a conversion error, which knows only its reason, into one that names the field. No return
// follows the catch because falha never returns; the wrappers below work the same way.
vk::Decimal EscritaNota::num(const Campo& campo, const QString& texto) const
{
    try {
        return numeroTexto(texto);
    } catch (const ErroValorTexto& x) {
        falha(campo, x.motivo());
    }
}

QString EscritaNota::dc(const Campo& campo, const QString& texto, int casas) const
{
    // Either step can stop the document: reading the text as a number, or formatting that number.
    return dc(campo, num(campo, texto), casas);
}

QString EscritaNota::dc(const Campo& campo, const vk::Decimal& valor, int casas) const
{
    try {
        return FtDc(valor, casas);
    } catch (const ErroValorTexto& x) {
        falha(campo, x.motivo());
    }
}

vk::Decimal EscritaNota::real(const Campo& campo, const QString& texto) const
{
    try {
        return valorReal(texto, m_opcoes.separadorDecimal);
    } catch (const ErroValorTexto& x) {
        falha(campo, x.motivo());
    }
}

QString EscritaNota::data(const Campo& campo, const QString& ddmmaaaa) const
{
    try {
        return AjData(ddmmaaaa);
    } catch (const ErroValorTexto& x) {
        falha(campo, x.motivo());
    }
}

QString EscritaNota::data(const Campo& campo, const QDate& d) const
{
    if (!d.isValid()) falha(campo, QStringLiteral("data não informada"));
    return AjData(d);
}

QString EscritaNota::digitos(const QString& t) const
{
    return SoNumeros(t);
}

// "5102" gives 5, and an empty code gives 0 rather than an error.
int EscritaNota::digitoCfop() const
{
    const QString cfop = n().s("cfop_not");
    if (cfop.isEmpty()) return 0;
    if (!cfop[0].isDigit()) falha(QStringLiteral("cfop_not"), QStringLiteral("\"%1\" não começa por um algarismo").arg(cfop));
    return cfop[0].digitValue();
}

bool EscritaNota::estrangeiro() const
{
    const int pais = n().i("cod_pais");
    // Code 0, which is also how a null field reads, counts as domestic just like 1058.
    return pais != 0 && pais != 1058;
}

QString EscritaNota::cidadeIbge(const QString& campo, const QString& cidade, const QString& uf, const QString& cep) const
{
    // A town the IBGE list does not know gives no valid address: the document stops there.
    const QString codigo = m_ibge.BuscaCidade_IBGE(cidade, uf, cep);
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        falha(campo, QStringLiteral("cidade \"%1\" (%2, CEP %3) não encontrada na tabela do IBGE").arg(cidade, uf, cep));
    return codigo;
}

QString EscritaNota::fone(const QString& texto) const
{
    const QString d = digitos(texto);
    // A length out of range yields an empty text and does not stop the document.
    return d.size() >= 6 && d.size() <= 14 ? d : QString();
}

DocumentoPessoa EscritaNota::documentoPessoa(const QString& campo, const QString& texto) const
{
    // The number whole, as the registers keep it: a CPF of 11 digits, a CNPJ of 14 letters or
    // digits (the alphanumeric one too); anything else stops the document, never cut.
    const QString d = vk::ident::semPontuacao(texto);
    // An empty text is no error: key and number both come back empty, and cpf() is then false.
    if (d.isEmpty()) return {};
    if (d.size() == 11 && vk::ident::cpfValido(d)) return {QStringLiteral("cpf"), d};
    if (d.size() == 14 && vk::ident::cnpjValido(d)) return {QStringLiteral("cnpj"), d};
    falha(campo, QStringLiteral("\"%1\" não é um CPF nem um CNPJ válido").arg(texto));
}

// The pointers lead into m_e.obsCorpo, so they hold only while this object lives and that list is
// unchanged. Rows keep their order, and no match gives an empty list.
std::vector<const LinhaRegistro*> EscritaNota::obsDoItem(int chave) const
{
    std::vector<const LinhaRegistro*> r;
    for (const LinhaRegistro& o : m_e.obsCorpo)
        if (o.i("nota") == chave) r.push_back(&o);
    return r;
}

} // namespace vk::nfe
