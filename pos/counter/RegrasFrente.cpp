/*
 * Turns the raw values of a sale into the texts, codes and amounts that printers, labels and a
 * serial scale need, and refuses what has no valid form through an empty optional, an error text
 * or a thrown ErroConversao. Label texts become an ordered list of look-up tries. The answer
 * recebe gives is input for digitosBalanca, whose digits pesoBalanca turns into a weight, so all
 * three must use the same protocol letter. Only the reader keeps state between calls, while
 * promocaoQuantidade and distribuiLotes write into the rows or lots they are given.
 */
#include "RegrasFrente.h"

#include <base/ModelosImpressora.h>

#include <base/frmfuncvkq.h>
#include <platform/db/MemTable.h>
#include <platform/os/Drives.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

namespace vk::frente {

using vk::Decimal;

namespace {

Decimal campo(const vk::db::MemTable& t, const char* nome)
{
    return t.FieldByName(QLatin1String(nome)).AsDecimal();
}

// A whole number read as the program's conversion does; nothing for a text that is none.
std::optional<qint64> inteiro(const QString& texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

std::optional<PartesQuantidade> partesQuantidade(int modelo, const Decimal& quantidade)
{
    if (ehUmDosModelos(modelo, {ModeloImpressora::Matricial, ModeloImpressora::MatricialDuasVias})) return PartesQuantidade{quantidade.round(3).toShortString(), QString()};
    // From here on the quantity is a whole number of thousandths: 2.345 gives 2345, which 7 digits
    // split into "0002" and "345" and 6 digits into "002" and "345".
    const qint64 q = quantidade.multiply(1000, 0).units();
    const int digitos = ehUmDosModelos(modelo, {ModeloImpressora::BematechFiscal, ModeloImpressora::TextoPorta, ModeloImpressora::DarumaFiscal,
                                                ModeloImpressora::Texto, ModeloImpressora::NaoFiscal}) ? 7 : 6;
    const QString texto = QString::number(q);
    // The length is tested before padding: a quantity of 1000, 1000000 in thousandths, fails on a
    // 6-digit model and passes on a 7-digit one.
    if (q < 0 || texto.size() > digitos) return std::nullopt;
    const QString z = PreencheZeros(q, digitos);
    return PartesQuantidade{z.left(digitos - 3), z.right(3)};
}

QString precoMilesimos(const Decimal& preco)
{
    return QString::number(preco.multiply(1000, 0, vk::Rounding::HalfAwayFromZero).units());
}

QString mensagemConversao(const QString& texto)
{
    return QStringLiteral("'%1' não é um número inteiro válido").arg(texto);
}

QList<TentativaEtiqueta> tentativasEtiqueta(const QString& texto, const QString& ligado, const QString& tamanhoCodigo)
{
    QList<TentativaEtiqueta> r;
    if (ligado != QLatin1String("SIM") || texto.isEmpty()) return r;
    const auto numero = [&](const QString& parte) -> std::optional<qint64> { return inteiro(parte); };

    // A slash makes the text a code and an amount in cents: "123/1550" gives code 123 with 15.50.
    // Only the first slash splits, so a second one makes the amount no number. An error here is
    // the sole try returned.
    if (texto.contains(QLatin1Char('/'))) {
        const QString antes = texto.section(QLatin1Char('/'), 0, 0), depois = texto.section(QLatin1Char('/'), 1);
        const auto codigo = numero(antes);
        const auto valor = numero(depois);
        if (!codigo) return {TentativaEtiqueta{{}, {}, mensagemConversao(antes)}};
        if (!valor) return {TentativaEtiqueta{{}, {}, mensagemConversao(depois)}};
        r << TentativaEtiqueta{QString::number(*codigo), Decimal(*valor).divide(100, 2), {}};
        return r;
    }
    // Plain look-ups come first: "00123" is tried as "123" and then as "12", without its last
    // digit. A text of zeros alone gives no try.
    int i = 0;
    while (i < texto.size() && texto[i] == u'0') ++i;
    const QString semZeros = texto.mid(i);
    if (!semZeros.isEmpty()) r << TentativaEtiqueta{semZeros, {}, {}};
    if (texto.startsWith(QLatin1Char('0')) && semZeros.size() > 1) r << TentativaEtiqueta{semZeros.chopped(1), {}, {}};
    // With a code width of 4, "2001230015507" gives code 12 from "0012" and 15.50 from "01550".
    // The amount comes from characters 8 to 12 whatever the code width. A failing part adds its
    // error behind the plain try instead of replacing it.
    if (texto.startsWith(QLatin1Char('2'))) {
        const auto n = numero(tamanhoCodigo);
        if (!n) {
            r << TentativaEtiqueta{{}, {}, mensagemConversao(tamanhoCodigo)};
            return r;
        }
        const QString parteCodigo = texto.mid(1, int(*n)), parteValor = texto.mid(7, 5);
        const auto codigo = numero(parteCodigo);
        if (!codigo) {
            r << TentativaEtiqueta{{}, {}, mensagemConversao(parteCodigo)};
            return r;
        }
        const auto valor = numero(parteValor);
        if (!valor) {
            r << TentativaEtiqueta{{}, {}, mensagemConversao(parteValor)};
            return r;
        }
        r << TentativaEtiqueta{QString::number(*codigo), Decimal(*valor).divide(100, 2), {}};
    }
    return r;
}

QList<TentativaEtiqueta> tentativasEtiquetaPacote(const QString& texto, const QString& ligado)
{
    return tentativasEtiqueta(texto, ligado, QStringLiteral("4"));
}

Decimal quantidadeDaEtiqueta(const Decimal& valor, const Decimal& preco)
{
    if (valor == 0 || preco == 0) return Decimal();
    return valor.divide(preco, 3);
}

QString trocaAliquota(const QString& arquivo, const QString& codigo)
{
    QFile f(vk::os::localPath(arquivo));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return codigo;
    // Both sides are reduced to digits and padded the same way, so a code "T7" meets a line
    // "07=12=x" and becomes "12". The first matching line ends the search.
    const auto doisDigitos = [](const QString& t) { return PreencheZeros(SoNumeros(t).toLongLong(), 2); };
    const QString procurado = doisDigitos(codigo);
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        if (!linha.contains(QLatin1Char('='))) continue;
        if (doisDigitos(linha.section(QLatin1Char('='), 0, 0)) == procurado)
            return doisDigitos(linha.section(QLatin1Char('='), 1, 1));
    }
    return codigo;
}

QString codigoImpresso(bool imprimeBarra, int escolha, int modeloEstacao, const ProdutoImpresso& p)
{
    QString c;
    if (!imprimeBarra) {
        c = p.codBar;
    } else if (escolha == 1) {
        c = QString::number(p.codRed).left(13);
    } else if (escolha == 2) {
        if (ehUmDosModelos(modeloEstacao, {ModeloImpressora::MatricialLayout2, ModeloImpressora::CupomGrafico, ModeloImpressora::CupomGraficoExpedicao})) c = QString::number(p.codRed);
        else c = p.codBarGrade.trimmed().isEmpty() ? p.codBar : p.codBarGrade;
    } else {
        c = p.refMer.left(13);
    }
    // A blank choice falls back to codRed, here without the cut to 13 characters, so an item
    // lacking a barcode or reference still prints a code.
    return c.trimmed().isEmpty() ? QString::number(p.codRed) : c.trimmed();
}

QString codigoAliquota(int modelo, const QString& aliquota, const Decimal& aliqIcms, bool ato, bool& atoCooperativo)
{
    atoCooperativo = false;
    // This model is settled before the cooperative act is looked at, so its rows are not marked. A
    // numeric code of 16 or more goes out unchanged; otherwise the percentage goes in hundredths,
    // 7.5 becoming "0750".
    if (modeloDoCodigo(modelo) == ModeloImpressora::AliquotaPercentual) {
        const auto n = inteiro(aliquota);
        if (n && *n >= 16) return aliquota;
        return PreencheZeros(aliqIcms.multiply(100, 0).units(), 4);
    }
    if (ato) {
        atoCooperativo = true;
        return QStringLiteral("17");
    }
    return aliquota;
}

Decimal promocaoQuantidade(vk::db::MemTable& itens)
{
    struct Soma {
        Decimal limite, preco, soma;
    };
    // These tests read the row the table stands on, so their answer changes with each Next.
    const auto positivo = [&](const char* nome) { return campo(itens, nome) > 0; };
    const auto basico = [&] { return positivo("cod_mer") && positivo("vlr_uni") && positivo("qtd_ven") && positivo("sub_tot"); };
    const auto qualifica = [&] { return basico() && positivo("qtd_desconto") && positivo("vlr_uni_qtd"); };

    // The first pass sums quantities before a price changes, because one row's price depends on
    // all qualifying rows of its product. With a threshold of 3, rows of 2 and 1 both get the
    // promotion; the row of 2 alone does not.
    QMap<int, Soma> produtos;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        if (!qualifica()) continue;
        const int cod = itens.FieldByName(QStringLiteral("cod_mer")).AsInteger();
        auto it = produtos.find(cod);
        if (it == produtos.end())
            it = produtos.insert(cod, Soma{campo(itens, "qtd_desconto"), campo(itens, "vlr_uni_qtd"), Decimal()});
        it->soma = ArredondaCasasRegra5(3, it->soma + campo(itens, "qtd_ven"));
    }
    if (produtos.isEmpty()) return Decimal();

    Decimal total;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        if (!basico()) continue;
        if (qualifica()) {
            const Soma s = produtos.value(itens.FieldByName(QStringLiteral("cod_mer")).AsInteger());
            const Decimal qtd = campo(itens, "qtd_ven");
            std::optional<Decimal> novo;
            if (ArredondaCasasRegra5(3, s.limite) > ArredondaCasasRegra5(3, s.soma)) {
                if (campo(itens, "vlr_uni_arm_qtd") != campo(itens, "vlr_uni")) novo = campo(itens, "vlr_uni_arm_qtd");
            } else {
                novo = s.preco;
            }
            if (novo) {
                itens.Edit();
                itens.FieldByName(QStringLiteral("vlr_uni")).setAsDecimal(*novo);
                itens.FieldByName(QStringLiteral("sub_tot")).setAsDecimal(ArredondaCasasRegra5(2, qtd * *novo));
                itens.Post();
            }
        }
        total = ArredondaCasasRegra5(2, total + campo(itens, "sub_tot"));
    }
    return total;
}

void distribuiLotes(QList<Lote>& lotes, const Decimal& quantidade)
{
    Decimal resta = quantidade;
    // Earlier shares are overwritten. A quantity of 10 over lots of 4, 8 and 5 gives 4, 6 and 0;
    // what the lots cannot cover is not reported.
    for (Lote& l : lotes) {
        l.quantidade = resta > 0 ? std::min(resta, l.disponivel) : Decimal();
        resta -= l.quantidade;
    }
}

QString textoLotes(const QList<Lote>& lotes)
{
    QStringList partes;
    for (const Lote& l : lotes)
        if (l.quantidade > 0)
            partes << QStringLiteral("Lt.:") + l.numero + QStringLiteral(" - Dt.:") + l.validade.toString(QStringLiteral("dd/MM/yyyy"));
    return partes.join(QLatin1Char(' '));
}

ConfigBalanca leConfigBalanca(const QString& memo)
{
    ConfigBalanca c;
    // Settings are found by line position, so empty lines count. The CR LF pair is listed first,
    // or such a line end would count as two.
    const QStringList linhas = memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (linhas.isEmpty() || linhas[0].left(14) != QLatin1String("SIM HABILITADO")) return c;
    // Takes the digits after the first "=". A missing line reads as empty and throws like one
    // without digits, before habilitada is set.
    const auto valor = [&](int linha) {
        const QString texto = linha < linhas.size() ? linhas[linha].section(QLatin1Char('='), 1) : QString();
        const QString digitos = SoNumeros(texto);
        if (digitos.isEmpty()) throw ErroConversao{mensagemConversao(texto.trimmed())};
        return digitos.toInt();
    };
    c.porta = valor(1);
    c.velocidade = valor(2);
    c.bits = valor(3);
    c.paridade = valor(4);
    c.parada = valor(5);
    c.fluxo = valor(6);
    valor(7); // read, not used
    const QString tipo = linhas.size() > 8 ? linhas[8].section(QLatin1Char('='), 1).trimmed() : QString();
    c.protocolo = tipo.isEmpty() ? QChar() : tipo[0];
    c.habilitada = true;
    return c;
}

int velocidadeBalanca(int ordinal)
{
    static const int v[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 128000, 256000};
    // Ordinal 6, the default of ConfigBalanca, is 9600, and ordinals outside the table give the
    // same speed.
    return ordinal >= 0 && ordinal < int(std::size(v)) ? v[ordinal] : 9600;
}

QString digitosBalanca(QChar protocolo, const QString& resposta)
{
    if (resposta.isEmpty()) return {};
    if (protocolo == u'U') {
        const int dp = resposta.indexOf(QLatin1Char(':'));
        // Lower case lets G end the weight as well as g: "Peso: 1.250 KG" leaves " 1.250 k" and
        // then "01250". Without a colon the part is empty and no digits are taken.
        const QString parte = (dp < 0 ? QString() : resposta.mid(dp + 1)).toLower().section(QLatin1Char('g'), 0, 0);
        const QString d = SoNumeros(parte);
        return d.isEmpty() ? QString() : QStringLiteral("0") + d;
    }
    // A Toledo or Filizola frame holds the weight's digits (blanks and a separator at most):
    // anything else is no weight, not the digits that happen to lie in it.
    for (QChar c : resposta)
        if (!c.isDigit() && c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char(',')) return {};
    return SoNumeros(resposta);
}

std::optional<Decimal> pesoBalanca(QChar protocolo, const QString& digitos)
{
    const QString d = protocolo == u'T' ? digitos.left(5) : digitos;
    if (d.isEmpty()) return std::nullopt;
    // Leading zeros aside, more digits than the bound in grams has are refused uncounted.
    QString gramas = d;
    while (gramas.startsWith(QLatin1Char('0'))) gramas.remove(0, 1);
    if (gramas.size() > 9) return std::nullopt;
    // The digits are grams: "01250" gives 1.250. Zeros alone were stripped to an empty text, which
    // converts to 0, so they are a weight of zero and not a missing one.
    const Decimal peso = Decimal(gramas.toLongLong()).divide(1000, 3);
    if (peso > kQuantidadeMaxima) return std::nullopt;
    return peso;
}

std::optional<QString> LeitorBalanca::recebe(const QByteArray& bytes)
{
    // Appending first lets an answer split over several calls be scanned whole; the buffer then
    // starts where the last complete frame ended.
    m_buffer += bytes;
    std::optional<QString> ultima;
    const bool linha = m_protocolo == u'U';
    int inicio = 0;
    for (int i = 0; i < m_buffer.size(); ++i) {
        const char c = m_buffer[i];
        const bool fim = linha ? (c == '\r' || c == '\n') : (c == '\x03' || c == '\r');
        if (!fim) continue;
        QByteArray quadro = m_buffer.mid(inicio, i - inicio);
        if (!linha) {
            // The weight lies after the frame's STX; bytes before it are the end of an answer
            // whose start was lost.
            const int stx = quadro.lastIndexOf('\x02');
            quadro = stx >= 0 ? quadro.mid(stx + 1) : QByteArray();
        }
        // An empty frame is skipped, so a CR right after ETX, or an LF after CR, does not erase
        // the weight just found.
        if (!quadro.trimmed().isEmpty()) ultima = QString::fromLatin1(quadro);
        inicio = i + 1;
    }
    m_buffer.remove(0, inicio);
    if (m_buffer.size() > 256) m_buffer = m_buffer.right(64); // noise without an end
    return ultima;
}

} // namespace vk::frente
