// The send of the banks after Banco do Brasil: the slips checked, the bank's writer, the file
// written whole, then the remittance closed in one operation.
#include "RemessaBancos.h"

#include "ConfigBoletos.h"
#include "RegistroCnab.h"

#include <base/frmfuncvkq.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vk::boletos {

namespace remessa {

QString Documento(const BoletoRemessa& b) { return b.NRO_TIT + QLatin1Char('-') + QString::number(b.NRO_PAR); }
// Pads with blanks to 14 characters and cuts a longer text, so the result always has that width.
QString E14(const QString& texto) { return texto.leftJustified(14, QLatin1Char(' '), true); }
QString Data8(const QDate& d) { return FormataDataPadrao(QStringLiteral("DDMMAAAA"), d); }
QString Data6(const QDate& d) { return FormataDataPadrao(QStringLiteral("DDMMAA"), d); }
QString Hora6(const QTime& t) { return PreencheZeros(t.hour(), 2) + PreencheZeros(t.minute(), 2) + PreencheZeros(t.second(), 2); }

// The amount in whole cents, as digits without a separator: 12.345 becomes 1234.5 and then "1235",
// halves going away from zero.
QString Centavos(const vk::Decimal& valor)
{
    return QString::number((valor * vk::Decimal(100)).toInt64(vk::Rounding::HalfAwayFromZero));
}

// A rate of 2 on 1000.00 with divisor 30 gives 2000 / 3000 = 0.666666666667, rounded to 0.67 and
// returned as "67". An empty rate, or one that is not a whole number, counts as 0 and gives "0",
// which Juros240 writes as no interest.
QString JurosDia(const QString& jurosCampo, const vk::Decimal& valor, int divisor)
{
    const vk::Decimal taxa((QStringLiteral("0") + jurosCampo).toLongLong());
    // The amount per day in reais, rounded to the cent, then written in cents.
    const vk::Decimal porDia = ArredondaCasas(2, (taxa * valor).divide(vk::Decimal(divisor) * vk::Decimal(100), 12));
    return Centavos(porDia);
}

// The name and the document go in through one arg() call: Qt then replaces both places in a single
// pass, so a "%3" inside a payer's name is not taken for a marker.
QString QuemDoBoleto(const BoletoRemessa& b)
{
    return QStringLiteral("cliente %1 (%2), título %3").arg(b.COD_CLI).arg(b.NOMESACADO.trimmed(), Documento(b));
}

// The "0" in front lets an empty field count as zero; a text that is not a whole number also gives
// false.
bool NumeroAcimaDeZero(const QString& campo) { return (QStringLiteral("0") + campo).toLongLong() > 0; }

// A discount needs both an amount above zero and a valid due date, which serves as its last day.
// Without them each member still holds zeros of a form its field accepts, so the writers need not
// ask `tem` before placing them.
DescontoBoleto DescontoDe(const BoletoRemessa& b)
{
    DescontoBoleto d;
    d.tem = b.VALORDESCONTO > vk::Decimal(0) && b.DATAVENCIMENTO.isValid();
    d.codigo = d.tem ? QStringLiteral("1") : QStringLiteral("0");
    d.data8 = d.tem ? Data8(b.DATAVENCIMENTO) : QStringLiteral("00000000");
    d.data6 = d.tem ? Data6(b.DATAVENCIMENTO) : QStringLiteral("000000");
    d.centavos = d.tem ? Centavos(b.VALORDESCONTO) : QStringLiteral("0");
    return d;
}

// Covers positions 142 to 165 without a gap, so it can be joined to a record whose last field ends
// at 141, such as one closed by Juros240.
std::vector<cnab::Campo> Desconto240(const BoletoRemessa& b)
{
    using namespace cnab;
    const DescontoBoleto d = DescontoDe(b);
    return {K(142, 142, d.codigo), N(143, 150, d.data8), N(151, 165, d.centavos)};
}

// The 400-position form has no code field: no discount is told by zeros in both the date and the
// amount, positions 174 to 192.
std::vector<cnab::Campo> Desconto400(const BoletoRemessa& b)
{
    using namespace cnab;
    const DescontoBoleto d = DescontoDe(b);
    return {N(174, 179, d.data6), N(180, 192, d.centavos)};
}

// Fills positions 118 to 141. With no interest the caller's code and date are set aside: code 3
// goes out with zeros in the date and the amount, so no start date stands beside an empty charge.
std::vector<cnab::Campo> Juros240(const QString& codigo, const QDate& desde, const QString& centavos)
{
    using namespace cnab;
    if (!NumeroAcimaDeZero(centavos)) return {K(118, 118, QStringLiteral("3")), Z(119, 126), Z(127, 141)};
    return {K(118, 118, codigo), N(119, 126, Data8(desde)), N(127, 141, centavos)};
}

// The file's total is the batch's records plus two, the file header and this trailer, which stand
// outside the batch: a batch of 8 gives 10. The count of batches is fixed at 1, so a writer with
// more than one batch cannot use this.
QString TrailerArquivo240(const QString& banco, int registrosNoLote)
{
    using namespace cnab;
    return MontaRegistro(240, {K(1, 3, banco), K(4, 7, QStringLiteral("9999")), K(8, 8, QStringLiteral("9")), B(9, 17), N(18, 23, 1),
                               N(24, 29, registrosNoLote + 2), Z(30, 35), Z(36, 41), B(42, 240)});
}

// Ends a file of a single batch, writing first the batch trailer and then the file trailer.
// `fimDosZeros` is the last position filled with zeros in the batch trailer, the rest being blank;
// it must lie between 30 and 239, or one of the two fields has no width and MontaRegistro refuses
// the line.
void FechaArquivo240(LinhasRemessa& r, Esqueleto240& e, const QString& banco, int titulos, int fimDosZeros)
{
    using namespace cnab;
    r.progresso << QStringLiteral(">>> Criando Trailer de lote <<<");
    // Both trailers need this count, so it is taken once and kept.
    const int noLote = e.fechaLote();
    e.linhas << MontaRegistro(240, {K(1, 3, banco), N(4, 7, e.lote), K(8, 8, QStringLiteral("5")), B(9, 17), N(18, 23, noLote),
                                    N(24, 29, titulos), Z(30, fimDosZeros), B(fimDosZeros + 1, 240)});
    r.progresso << QStringLiteral(">>> Criando Trailer de arquivo <<<");
    e.linhas << TrailerArquivo240(banco, noLote);
    // The lines are handed over only now, with both trailers in them; handed over earlier, the
    // result would lack its ending.
    r.linhas = e.linhas;
}

} // namespace remessa

using namespace remessa;

// An empty folder stays empty, so no path at the root is made out of a missing setting. A path
// with a drive letter or a backslash gets a backslash whatever system the program runs on:
// "C:\rem" becomes "C:\rem\", while "/srv/rem" gets the system's own separator.
QString PastaRemessaComSeparador(const QString& pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('\\')) || pasta.endsWith(QLatin1Char('/')))
        return pasta;
    const bool windows = vk::os::hasDriveLetter(pasta) || pasta.contains(QLatin1Char('\\'));
    return pasta + (windows ? QLatin1Char('\\') : QDir::separator());
}

// Gives the file name a remittance receives when it is opened. False means the bank has no name at
// that point, and `nome` is left as the caller passed it.
bool NomeNaAbertura(int banco, const ContextoBanco& ctx, const QString& pasta, const QDate& hoje, int ultimo, NomeRemessa& nome)
{
    switch (bancoNormalizado(banco)) {
    case Sicredi: nome = NomeArquivoSicredi(ctx.Conta, pasta, hoje); return true;
    case Bradesco:
    case Cressol: nome = NomeArquivoBradesco(pasta, hoje); return true;
    case HSBC: nome = NomeArquivoHSBC(pasta, hoje); return true;
    case Santander:
        // Santander keeps this name: "Sant", month, day, the wallet's last number before this one.
        nome.nome = QStringLiteral("Sant") + PreencheZeros(hoje.month(), 2) + PreencheZeros(hoje.day(), 2) + QLatin1Char('_') +
                    PreencheZeros(ultimo, 4) + QStringLiteral(".txt");
        // On 5 March, with 12 as the last number, the name is "Sant0305_0012.txt".
        nome.caminho = PastaRemessaComSeparador(pasta) + nome.nome;
        return true;
    default: return false;
    }
}

namespace {

QVariantMap P(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    QVariantMap m;
    for (const auto& [k, v] : valores) m.insert(QString::fromLatin1(k), v);
    return m;
}

// Every slip is looked at before a line is made: one the file cannot carry is named.
QString confereBoletos(int banco, const std::vector<BoletoRemessa>& boletos)
{
    for (const BoletoRemessa& b : boletos) {
        // Slips stored under another bank are passed over. Both sides are compared in normalized
        // form, so the two Cressol numbers count as one bank.
        if (bancoNormalizado(b.NRO_BANCO) != banco) continue;
        // Thirteen digits of cents is the limit, so 99999999999.99 is the highest amount accepted;
        // zero passes and a negative amount does not.
        if (b.VALORBOLETO < vk::Decimal(0) || Centavos(b.VALORBOLETO).size() > 13)
            return QStringLiteral("O valor do boleto do %1 não cabe no arquivo. O arquivo de remessa não foi gerado.").arg(QuemDoBoleto(b));
        if (!b.DATAVENCIMENTO.isValid() || !b.DATAEMISSAO.isValid())
            return QStringLiteral("O boleto do %1 não tem data de emissão ou de vencimento. O arquivo de remessa não foi gerado.")
                .arg(QuemDoBoleto(b));
    }
    return {};
}

// A closing stopped by a rule of its own, with its message.
struct FalhaFechamento {
    // Shown to the user as it stands, followed by the note that the file was not written.
    QString texto;
};

// Sicredi's closing, inside the operation that closes the remittance: the slips written are
// marked sent; the refused ones go to a new open remittance of the wallet, with the next number
// and the day's next name, to be corrected and sent later.
void marcaEnviadosSicredi(TdtmReceber& rec, const ContextoBanco& ctx, const std::vector<BoletoRemessa>& boletos, const std::set<int>& recusados,
                          const QDate& hoje)
{
    // Only slips that went into the file are marked. The refused ones keep the mark they had, and
    // the move at the end of this function finds them by it, so this loop has to run first.
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != Sicredi || recusados.count(b.CHAVEBOLETO)) continue;
        vk::db::Query marca(rec.mainDb, QStringLiteral("UPDATE BOLETOS SET TIT_EXPORTADO = 'T' WHERE CHAVEBOLETO = :k"), P({{"k", b.CHAVEBOLETO}}));
        marca.ExecSQL();
    }
    if (recusados.empty()) return;
    TfrmConfigBoletos config(rec);
    const QString chaveUR = QStringLiteral("SC_UR");
    const QString guardado = config.Busca_Valor_Referencia_Carteira(ctx.Carteira, chaveUR);
    // At most nine digits, so the conversion and the added 1 stay within an int. An empty setting
    // passes and counts as 0, which makes the new remittance number 1.
    bool ok = guardado.size() <= 9;
    for (const QChar c : guardado) ok = ok && c.unicode() >= '0' && c.unicode() <= '9';
    if (!ok) throw FalhaFechamento{QStringLiteral("A configuração SC_UR deve ser um número; está \"%1\".").arg(guardado)};
    const int n = (QStringLiteral("0") + guardado).toInt() + 1;
    // The new number is stored through `rec`, in the same operation as the row that uses it: if a
    // later step fails before the commit, neither is committed.
    const Veredicto v = config.Grava_Valor_Referencia_Carteira(ctx.Carteira, chaveUR, QString::number(n));
    if (!v.livre()) throw FalhaFechamento{v.texto};
    // The file just sent was written before the closing began, so its own name is already taken
    // when the day's name is looked for here.
    const NomeRemessa nome = NomeArquivoSicredi(ctx.Conta, config.Busca_Valor_Referencia_Carteira(ctx.Carteira, QStringLiteral("SC_DAR")), hoje);
    const int chave = rec.BuscaGerador(QStringLiteral("GERA_CODIGO_CONTA"));
    vk::db::Query insere(rec.mainDb,
                         QStringLiteral("INSERT INTO EXPORTACAO (CHAVECONTACORRENTE, CHAVEBOLETOIN, CHAVEBOLETOOUT, COD_CARTEIRA, DATAEXPORTACAO, "
                                        "QTDBOLETOS, VLR_REMESSA, NAMEARQDESTINO, PATHARQDESTINO, NRO_BANCO, NRO_REMESSA, REMESSA_ATIVA) "
                                        "VALUES (:k, 0, 0, :c, :d, 0, 0, :nome, :cam, 748, :n, 'T')"),
                         P({{"k", chave}, {"c", ctx.Carteira_Num}, {"d", hoje}, {"nome", nome.nome}, {"cam", nome.caminho}, {"n", n}}));
    insere.ExecSQL();
    // Moves what is still 'F' in the old remittance. Slips of the file were set to 'T' above and
    // stay with the remittance they were sent in.
    vk::db::Query move(rec.mainDb,
                       QStringLiteral("UPDATE BOLETOS SET CHAVECONTACORRENTE = :novo WHERE CHAVECONTACORRENTE = :velho AND TIT_EXPORTADO = 'F'"),
                       P({{"novo", chave}, {"velho", ctx.Chave_Remessa}}));
    move.ExecSQL();
}

} // namespace

// Checks the slips, settles the file's path, has the bank's writer make the lines in memory,
// writes the file, and only then closes the remittance. Every refusal before the write returns
// with a message and leaves disk and database as they were. With `remessaNova` false it stops
// after the write, so a resend never changes the database. Callers should judge success by
// `gravado`, because a Sicredi resend that worked returns an empty message.
ResultadoRemessa ExportaRemessaDoBanco(TdtmReceber& receber, const ContextoBanco& ctx, int numeroRemessa, bool remessaNova,
                                       const QDateTime& agora, TdtmNFE* nfe)
{
    ResultadoRemessa r;
    // The normalized number is used from here on, so both Cressol numbers meet the same
    // comparisons and the same writer.
    const int banco = bancoNormalizado(ctx.Banco_Selecionado);
    const std::vector<BoletoRemessa> boletos = BoletosDaRemessa(receber, banco, ctx.Chave_Remessa, remessaNova);
    if (boletos.empty()) {
        r.mensagem = QStringLiteral("Não há boletos para enviar remessa");
        return r;
    }
    if (const QString recusa = confereBoletos(banco, boletos); !recusa.isEmpty()) {
        r.mensagem = recusa;
        return r;
    }
    // The stored path is the starting point; it stays in force in resend mode and for the banks
    // that do not get a new name below.
    QString caminho = ctx.Arquivo_Remessa;
    TfrmConfigBoletos config(receber);
    // Itaú names the file by the day of writing; the remittance row keeps its first day's name.
    // Resend mode writes at the stored path.
    if (banco == Itau && remessaNova) {
        // Remittance 12 written on 5 March is named "I0305012.txt".
        const QString pasta = config.Busca_Valor_Referencia(QStringLiteral("IT_DAR"));
        caminho = PastaRemessaComSeparador(pasta) + QStringLiteral("I") + PreencheZeros(agora.date().month(), 2) +
                  PreencheZeros(agora.date().day(), 2) + PreencheZeros(numeroRemessa, 3) + QStringLiteral(".txt");
    }
    // Sicredi: every payer is checked first; a refused slip stays out of the file and goes to
    // the fault list. The file takes the sending day's first free name; with the day's nine
    // names taken the send stops, the earlier files untouched.
    std::set<int> recusados;
    QStringList faltas;
    QString nomeNovo;
    if (banco == Sicredi) {
        // Without the invoices module the CEPs cannot be looked up, so nothing is sent at all, in
        // resend mode too.
        if (!nfe) {
            r.mensagem = QStringLiteral("Não foi possível conferir os CEPs dos sacados; o arquivo de remessa não foi gerado.");
            return r;
        }
        for (const BoletoRemessa& b : boletos) {
            if (b.NRO_BANCO != Sicredi) continue;
            const QStringList f = FaltasDoPagadorSicredi(*nfe, b);
            if (f.isEmpty()) continue;
            // The key keeps the slip out of the writer's lines and, at the closing, out of those
            // marked as sent; the reasons are gathered apart for the user.
            recusados.insert(b.CHAVEBOLETO);
            faltas << f;
        }
    }
    // Sicredi, Bradesco, Cressol and HSBC name the file on the day it is sent: the day's first free name;
    // with the day's names all taken the send stops, the earlier files untouched.
    if (remessaNova && (banco == Sicredi || banco == Bradesco || banco == Cressol || banco == HSBC)) {
        // Set by the name functions when no name of the day is left. The name returned is then one
        // already in use, good only for the message, so the send must stop before it becomes the
        // path.
        bool esgotado = false;
        const QString pasta = config.Busca_Valor_Referencia_Carteira(ctx.Carteira, ChavePastaRemessa(banco));
        const NomeRemessa n = banco == Sicredi ? NomeArquivoSicredi(ctx.Conta, pasta, agora.date(), &esgotado)
                              : banco == HSBC  ? NomeArquivoHSBC(pasta, agora.date(), &esgotado)
                                               : NomeArquivoBradesco(pasta, agora.date(), &esgotado);
        if (esgotado) {
            r.mensagem = QStringLiteral("Já existem todos os arquivos de remessa de hoje deste banco (o último, \"%1\"). "
                                        "O arquivo não foi gravado e a remessa continua aberta; envie-a amanhã.")
                             .arg(n.caminho);
            return r;
        }
        caminho = n.caminho;
        // Filled only here. The closing takes a non-empty name as the sign that the row's date,
        // name and path have to be updated.
        nomeNovo = n.nome;
    }
    // The e-mails of the payers, for Itaú's drawer record.
    std::map<int, QString> emails;
    // One query for each customer, however many slips they have: a customer without an e-mail is
    // also kept, with an empty text, and not asked for again.
    if (banco == Itau && !ctx.Sacador_Nome.isEmpty())
        for (const BoletoRemessa& b : boletos)
            if (!emails.count(b.COD_CLI))
                emails[b.COD_CLI] = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), P({{"c", b.COD_CLI}}), {},
                                                          QStringLiteral("EMAIL"))
                                        .value(QStringLiteral("EMAIL"))
                                        .toString();

    // The writers only make lines. A field that does not fit throws RegistroInvalido, whose text
    // becomes the message, and since no file exists yet there is nothing to undo.
    LinhasRemessa linhas;
    try {
        switch (banco) {
        case Caixa: linhas = GerarCEF_240_pos(ctx, numeroRemessa, boletos, agora); break;
        case Sicoob: linhas = GerarSicoob_240_pos(ctx, numeroRemessa, boletos, agora); break;
        case Itau: linhas = GerarItau_240_pos(ctx, numeroRemessa, boletos, agora, emails); break;
        case Banrisul: linhas = GerarBanrisul(ctx, numeroRemessa, boletos, agora); break;
        case Sicredi: linhas = GerarSicredi(ctx, numeroRemessa, boletos, agora, recusados); break;
        case Bradesco:
        case Cressol: linhas = GerarBradesco_400_pos(ctx, numeroRemessa, boletos, agora); break;
        case HSBC: linhas = GerarHSBC_400_pos(ctx, boletos, agora); break;
        case Santander:
            linhas = GerarSantander_400_pos(ctx, numeroRemessa, boletos, agora,
                                            config.Busca_Valor_Referencia_Carteira(ctx.Carteira, QStringLiteral("SANT_COD_TRA240")));
            break;
        default:
            r.mensagem = QStringLiteral("A remessa deste banco ainda não é gerada por este programa.");
            return r;
        }
    } catch (const cnab::RegistroInvalido& e) {
        r.mensagem = QString::fromStdString(e.what());
        return r;
    }
    r.progresso = linhas.progresso;
    // A writer can also refuse in words, without an exception; its steps so far are still returned
    // in `progresso`.
    if (!linhas.recusa.isEmpty()) {
        r.mensagem = linhas.recusa;
        return r;
    }
    // Asked before the write, because afterwards the path exists either way. The answer serves
    // Banrisul's refusal just below and, after a failed closing, the choice of whether to remove
    // the file.
    const bool jaExistia = QFileInfo::exists(vk::os::localPath(caminho));
    // Banrisul's day holds nine names: once they are all taken the file standing at the last one
    // is an earlier remittance's, never written over.
    if (banco == Banrisul && remessaNova && jaExistia) {
        r.mensagem = QStringLiteral("Já existe o arquivo de remessa \"%1\": os nomes de arquivo deste banco para hoje se esgotaram. "
                                    "O arquivo não foi gravado e a remessa continua aberta; envie-a amanhã.")
                         .arg(caminho);
        return r;
    }
    // The file comes before the closing: in the other order, a failed write would leave a
    // remittance closed with no file to send.
    if (const QString falha = GravaArquivoRemessa(caminho, linhas.linhas); !falha.isEmpty()) {
        r.mensagem = falha;
        return r;
    }
    r.gravado = true;
    r.quantidade = linhas.quantidade;
    r.soma = linhas.soma;
    r.progresso << QString() << QStringLiteral(">>> Exportação concluída! <<<");
    // Only a first send closes the remittance, in one operation with its slips' marks.
    if (remessaNova) {
        Contexto modulos;
        modulos.receber = &receber;
        QString falha;
        try {
            Operacao op(modulos);
            TdtmReceber& rec = op.receber();
            QString sets = QStringLiteral("REMESSA_ATIVA = 'F', QTDBOLETOS = :q, VLR_REMESSA = :v");
            QVariantMap params = P({{"q", r.quantidade}, {"v", r.soma}, {"k", ctx.Chave_Remessa}});
            // Banks without a new name keep the date, name and path the row already has.
            if (!nomeNovo.isEmpty()) {
                // The sending day's name and date (Sicredi, Bradesco, Cressol, HSBC).
                sets += QStringLiteral(", DATAEXPORTACAO = :d, NAMEARQDESTINO = :n, PATHARQDESTINO = :c");
                params.insert(QStringLiteral("d"), agora.date());
                params.insert(QStringLiteral("n"), nomeNovo);
                params.insert(QStringLiteral("c"), caminho);
            }
            // The condition on REMESSA_ATIVA settles a race between two stations: the first update
            // turns 'T' into 'F', the second finds no row, and RowsAffected of 0 is reported as
            // closed elsewhere.
            vk::db::Query fecha(rec.mainDb,
                                QStringLiteral("UPDATE EXPORTACAO SET ") + sets + QStringLiteral(" WHERE CHAVECONTACORRENTE = :k AND REMESSA_ATIVA = 'T'"),
                                params);
            fecha.ExecSQL();
            if (fecha.RowsAffected() == 0) {
                falha = QStringLiteral("Esta remessa já foi encerrada em outra estação; o arquivo não foi gravado.");
            } else {
                // Both marks go through `rec` and so share the commit with the closing: slips do
                // not end up marked as sent in a remittance that stayed open.
                if (banco == Sicredi) marcaEnviadosSicredi(rec, ctx, boletos, recusados, agora.date());
                MarcaInstrucoesEnviadas(rec, boletos, recusados);
                const vk::Gravacao g = op.commit();
                // The reason given by the commit is preferred; the general text stands in when
                // there is none, so `falha` is never empty after a failed commit and the undo
                // below runs.
                if (!g) falha = g.motivo().isEmpty() ? QStringLiteral("A remessa não pôde ser encerrada; o arquivo não foi gravado.") : g.motivo();
            }
        } catch (const FalhaFechamento& f) {
            falha = f.texto + QStringLiteral(" O arquivo não foi gravado.");
        } catch (const vk::db::DbError&) {
            falha = QStringLiteral("A remessa não pôde ser encerrada; o arquivo não foi gravado. Tente novamente.");
        }
        if (!falha.isEmpty()) {
            // The file goes with its remittance: without the closing it is taken back.
            if (!jaExistia) QFile::remove(vk::os::localPath(caminho));
            r.gravado = false;
            r.mensagem = falha;
            return r;
        }
    }
    r.mensagem = QStringLiteral("Exportação de remessa concluida.");
    if (banco == Sicredi) {
        // Resend mode tells nothing: it rewrote a file the bank already has.
        if (!remessaNova) r.mensagem.clear();
        else if (!faltas.isEmpty()) {
            // Refused payers do not make the send fail: the file went out with the other slips,
            // `gravado` stays true, and `faltas` tells which data to correct before the next
            // remittance.
            r.mensagem = QStringLiteral("Exportação de remessa concluida. ( com erros )");
            r.faltas = faltas;
        }
    }
    return r;
}

} // namespace vk::boletos
