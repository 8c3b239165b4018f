/*
 * Opens a bank's remittance, gathers its slips and instructions, writes the bank's file and closes
 * the remittance. AbreRemessaDoBanco finds or creates the open EXPORTACAO row and leaves its key
 * and file path in the ContextoBanco; ExportaRemessa later uses both to read the slips through
 * BoletosDaRemessa, turn them into fixed-width lines and save them. The row is closed and the sent
 * instructions are marked in one operation, after the file is on disk, so a failure before that
 * leaves the remittance open to be exported again. The formatting functions keep each field at its
 * exact width, on which all the columns after it depend.
 */
#include "RemessaCnab.h"

#include "ConfigBoletos.h"
#include "EmissaoBoletos.h"
#include "RemessaBancos.h"

#include <base/frmfuncvkq.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace vk::boletos {

namespace {

// Turns the short pairs written at the call into the named parameters of a query; a name given
// twice keeps its last value.
QVariantMap P(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    QVariantMap m;
    for (const auto& [k, v] : valores) m.insert(QString::fromLatin1(k), v);
    return m;
}

// Accepts the ASCII digits alone, not the digits of other scripts that QChar::isDigit would take.
// An empty text passes, so a caller that needs a value has to test for it: confereDigitos does,
// while AbreRemessaDoBanco reads empty as zero.
bool soDigitos(const QString& t)
{
    for (const QChar c : t)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// A text of digits zero-filled on the left to the width (its last digits when longer).
QString digitosZero(const QString& digitos, int largura)
{
    // Puts a full width of zeros in front and keeps the right end: "7" in 3 columns is "0007" and
    // then "007". A longer text loses its first digits, "12345" giving "345", so where that
    // matters the length is checked before, as in confereDigitos.
    const QString t = QString(largura, QLatin1Char('0')) + digitos;
    return t.right(largura);
}

QString data8(const QDate& d) { return FormataDataPadrao(QStringLiteral("DDMMAAAA"), d); }

Remessa remessaDaLinha(const QVariantMap& l)
{
    Remessa r;
    // No row gives the default Remessa, and callers take a key of 0 as "not found".
    if (l.isEmpty()) return r;
    r.chave = l.value(QStringLiteral("CHAVECONTACORRENTE")).toInt();
    r.numero = l.value(QStringLiteral("NRO_REMESSA")).toInt();
    r.banco = l.value(QStringLiteral("NRO_BANCO")).toInt();
    r.carteira = l.value(QStringLiteral("COD_CARTEIRA")).toInt();
    r.nome = l.value(QStringLiteral("NAMEARQDESTINO")).toString();
    r.caminho = l.value(QStringLiteral("PATHARQDESTINO")).toString();
    // Any value other than "T", null included, counts as closed.
    r.ativa = l.value(QStringLiteral("REMESSA_ATIVA")).toString() == QLatin1String("T");
    return r;
}

// The database keeps the path in its Windows form; it is translated here just for the test.
bool existe(const QString& caminhoWindows) { return QFileInfo::exists(vk::os::localPath(caminhoWindows)); }

} // namespace

// ---- Field formatting ----

namespace {

// Letters and marks no decomposition splits, written as the banks' alphabet spells them.
QString transliterado(QChar c)
{
    // Some cases give two letters for one, so this has to run before the width is counted. Upper
    // and lower case give the same capitals, as the later step that capitalises sees plain a to z
    // alone.
    switch (c.unicode()) {
    case u'Œ': case u'œ': return QStringLiteral("OE");
    case u'Æ': case u'æ': return QStringLiteral("AE");
    case u'ß': case u'ẞ': return QStringLiteral("SS");
    case u'Ø': case u'ø': return QStringLiteral("O");
    case u'Ł': case u'ł': return QStringLiteral("L");
    case u'Đ': case u'đ': case u'Ð': case u'ð': return QStringLiteral("D");
    case u'Þ': case u'þ': return QStringLiteral("TH");
    case u'ı': return QStringLiteral("I");
    // Windows-1252's own letters that no decomposition turns into Latin ones: the hooked f and
    // the micro sign (whose decomposition is the Greek mu).
    case u'ƒ': return QStringLiteral("F");
    case u'µ': case u'μ': return QStringLiteral("U");
    case u'‐': case u'‑': case u'‒': case u'–': case u'—': case u'―': case u'−': return QStringLiteral("-");
    default: return QString(c);
    }
}

} // namespace

// Gives back exactly `largura` characters, padded with blanks on the right or cut. "João & Cia" in
// 12 columns becomes "JOAO", three blanks, "CIA" and two blanks: the accent goes, and the "&"
// turns into a blank between the two that were there.
QString PreparaString(const QString& texto, int largura)
{
    // The letter without its accent: the compatibility decomposition splits "Ã" into "A" and
    // its mark ("ª" into "a"), the marks are dropped; the letters it leaves whole ("Œ", "ß",
    // "Ø", "Ł") and the dashes are spelled out first; what is left upper-cased.
    QString escrito;
    escrito.reserve(texto.size());
    for (const QChar c : texto) escrito += transliterado(c);
    const QString decomposto = escrito.normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(largura);
    for (const QChar c0 : decomposto) {
        // The width is measured on what was written and not on the input, since marks are dropped
        // and one letter may have become two.
        if (r.size() >= largura) break;
        const QChar::Category cat = c0.category();
        // A mark is skipped and not blanked; a blank here would split the word after each accented
        // letter.
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing) continue;
        QChar c = c0;
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
        const ushort u = c.unicode();
        // What is outside this list becomes a blank instead of vanishing, so words on either side
        // of a symbol stay apart. The list is plain ASCII, which GravaArquivoRemessa later demands
        // of each line.
        const bool fica = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ',' || u == '.' || u == '/' ||
                          u == ';' || u == ':' || u == '-' || u == '=' || u == ' ';
        r += fica ? c : QLatin1Char(' ');
    }
    return r.leftJustified(largura, QLatin1Char(' '), true);
}

// Takes the width first and the value second, the reverse of PreencheZeros.
QString StrZero(int largura, qint64 valor) { return PreencheZeros(valor, largura); }

// The amount in cents without a separator, a half cent rounded away from zero: 1234.565 in 15
// columns is 000000000123457. The caller checks that the amount fits, as the bank's file does by
// asking for 18 columns and looking at the first three.
QString StrZeroCentavos(int largura, const vk::Decimal& valor)
{
    const qint64 centavos = (valor * vk::Decimal(100)).toInt64(vk::Rounding::HalfAwayFromZero);
    return PreencheZeros(centavos, largura);
}

// A negative count gives an empty text.
QString Replicate(const QString& texto, int vezes) { return texto.repeated(qMax(0, vezes)); }

// Fewer than 12 digits is taken as a CPF, type "1", with "000" in front so that its 11 digits fill
// the 14 columns; from 12 digits on it is a CNPJ, type "2". An empty document therefore comes out
// as type "1".
InscricaoSacado InscricaoDoSacado(const QString& cnpjCpf)
{
    const QString d = SoNumeros(cnpjCpf);
    InscricaoSacado i;
    if (d.size() < 12) {
        i.tipo = QStringLiteral("1");
        i.numero = QStringLiteral("000") + d;
    } else {
        i.tipo = QStringLiteral("2");
        i.numero = d;
    }
    // Forces 14 columns even for a number of the wrong length, because the callers place it among
    // fixed columns: a short one gets blanks on the right, a long one is cut.
    i.numero = i.numero.leftJustified(14, QLatin1Char(' '), true);
    return i;
}

// ---- The remittance row ----

Remessa Busca_File_Exportacao(TdtmReceber& receber, int banco, int carteira)
{
    QString onde = QStringLiteral("NRO_BANCO = :b AND REMESSA_ATIVA = 'T'");
    QVariantMap p = P({{"b", banco}});
    // A negative wallet means that the bank keeps one remittance for all its wallets, and the
    // filter is left out; 0 is a real value and does filter.
    if (carteira >= 0) {
        onde += QStringLiteral(" AND COD_CARTEIRA = :c");
        p.insert(QStringLiteral("c"), carteira);
    }
    // Ordered by key, so if more than one remittance is open the oldest key is the one found.
    return remessaDaLinha(receber.primeiraLinha(QStringLiteral("EXPORTACAO"), onde, p, {}, QStringLiteral("CHAVECONTACORRENTE")));
}

// Finds the row whether it is open or closed, unlike Busca_File_Exportacao.
Remessa RemessaPelaChave(TdtmReceber& receber, int chave)
{
    return remessaDaLinha(receber.primeiraLinha(QStringLiteral("EXPORTACAO"), QStringLiteral("CHAVECONTACORRENTE = :k"), P({{"k", chave}})));
}

// The settings key that holds the bank's last remittance number: the bank's prefix and "UR". It is
// empty for a bank without a prefix, which AbreRemessaDoBanco takes as no bank chosen.
QString ChaveUltimaRemessa(int banco)
{
    const QString p = prefixoDoBanco(bancoNormalizado(banco));
    return p.isEmpty() ? QString() : p + QStringLiteral("UR");
}

// The settings key of the folder for the bank's files, made the same way with "DAR".
QString ChavePastaRemessa(int banco)
{
    const QString p = prefixoDoBanco(bancoNormalizado(banco));
    return p.isEmpty() ? QString() : p + QStringLiteral("DAR");
}

// Builds the name by the rule of each bank, from the day and from either the new number or the
// last one used. On 5 March 2024 with 12 as the last number, Itau gives I0305013.txt and the
// default rule REM05032024_013.txt.
NomeRemessa NomeArquivoRemessa(int banco, const QString& pasta, const QDate& hoje, int numeroNovo, int ultimo)
{
    const QString dir = PastaRemessaComSeparador(pasta);
    const QString dd = PreencheZeros(hoje.day(), 2), mm = PreencheZeros(hoje.month(), 2), aaaa = PreencheZeros(hoje.year(), 4);
    NomeRemessa n;
    switch (bancoNormalizado(banco)) {
    case BancoDoBrasil: {
        // The day's next free name: a file already sent that day is never written over.
        for (int k = 1;; ++k) {
            // The first file of 5 March 2024 is COB05032024_1.CRM, the next COB05032024_2.CRM; the
            // count has no upper end.
            n.nome = QStringLiteral("COB") + dd + mm + aaaa + QLatin1Char('_') + QString::number(k) + QStringLiteral(".CRM");
            if (!existe(dir + n.nome)) break;
        }
        break;
    }
    case Banrisul: {
        const QString base = QStringLiteral("Ban") + dd + mm + aaaa + QStringLiteral(".txt");
        n.nome = base;
        // The second file of the day gets its number after the extension, as in Ban05032024.txt2,
        // and the count goes up to 9.
        for (int k = 2; k <= 9 && existe(dir + n.nome); ++k) n.nome = base + QString::number(k);
        break;
    }
    // This name carries the last number and not the new one, unlike the others: day 05 with 12 as
    // the last number gives E0500012.REM.
    case Caixa: n.nome = QStringLiteral("E") + dd + PreencheZeros(ultimo, 5) + QStringLiteral(".REM"); break;
    case Itau: n.nome = QStringLiteral("I") + mm + dd + PreencheZeros(numeroNovo, 3) + QStringLiteral(".txt"); break;
    case Sicoob: n.nome = QStringLiteral("SICOOB") + PreencheZeros(numeroNovo, 6) + QStringLiteral(".txt"); break;
    default: n.nome = QStringLiteral("REM") + dd + mm + aaaa + QLatin1Char('_') + PreencheZeros(numeroNovo, 3) + QStringLiteral(".txt"); break;
    }
    n.caminho = dir + n.nome;
    return n;
}

// An empty answer means success, and any text is the message for the user. The key and path in
// `ctx` and `numero` are set on success alone, either from the remittance found open or from the
// one just created. The steps are: make sure the lock row exists, lock it, look for an open
// remittance, and only without one take the next number and insert the row.
QString AbreRemessaDoBanco(TdtmReceber& receber, TfrmConfigBoletos& config, ContextoBanco& ctx, int& numero, const QDate& hoje)
{
    const int banco = bancoNormalizado(ctx.Banco_Selecionado);
    const QString chaveUR = ChaveUltimaRemessa(banco), chavePasta = ChavePastaRemessa(banco);
    if (chaveUR.isEmpty()) return QStringLiteral("Banco não selecionado");
    const bool deCarteira = porCarteira(banco);
    // The -1 tells Busca_File_Exportacao not to filter by wallet.
    const int carteira = deCarteira ? ctx.Carteira_Num : -1;
    const QString carteiraTxt = QString::number(ctx.Carteira_Num);
    // Reads and writes go through the same choice of wallet or bank setting, so the number stored
    // below is the one read the next time.
    const auto le = [&](const QString& k) {
        return deCarteira ? config.Busca_Valor_Referencia_Carteira(carteiraTxt, k) : config.Busca_Valor_Referencia(k);
    };
    const auto grava = [&](const QString& k, const QString& v) {
        return deCarteira ? config.Grava_Valor_Referencia_Carteira(carteiraTxt, k, v) : config.Grava_Valor_Referencia(k, v);
    };

    Contexto modulos;
    modulos.receber = &receber;
    // The bank's (or wallet's) last-number row is the lock: a second workstation choosing the
    // bank waits for the first one's remittance and then finds it open instead of opening
    // another. Cressol's two numbers share one remittance.
    const QList<int> bancos = banco == Cressol ? QList<int>{Cressol, CressolCompensacao} : QList<int>{banco};
    // The lock row must stand before anyone locks it: made empty (counts as 0) in a transaction
    // of its own, committed at once, whatever operation the caller has open. Two workstations
    // that make it together leave two rows; the lock takes every row of the key, so they still
    // wait for each other.
    try {
        vk::db::Transaction propria(receber.mainDb);
        propria.start();
        // A bank without wallets stores its row with wallet 0, but the search below then goes by
        // the key alone.
        QVariantMap pk{{QStringLiteral("k"), chaveUR}, {QStringLiteral("c"), deCarteira ? ctx.Carteira_Num : 0}};
        vk::db::Query existe(receber.mainDb,
                             QStringLiteral("SELECT COUNT(*) FROM CONFIG_BOLETOS WHERE CAMPO_REF = :k") +
                                 (deCarteira ? QStringLiteral(" AND COD_CARTEIRA = :c") : QString()),
                             deCarteira ? pk : QVariantMap{{QStringLiteral("k"), chaveUR}}, &propria);
        existe.Open();
        const bool falta = existe.value(0).toInt() == 0;
        existe.Close();
        if (falta) {
            vk::db::Query cria(receber.mainDb, QStringLiteral("INSERT INTO CONFIG_BOLETOS (CAMPO_REF, COD_CARTEIRA, CAMPO_VALOR) VALUES (:k, :c, '')"),
                               pk, &propria);
            cria.ExecSQL();
        }
        // Committed before the loop, so that the locking update, which runs in another
        // transaction, can see the row.
        if (!propria.commit()) return QStringLiteral("Não foi possível abrir a remessa do banco. Tente novamente.");
    } catch (const vk::db::DbError&) {
        return QStringLiteral("Não foi possível abrir a remessa do banco. Tente novamente.");
    }
    // Up to 20 tries with 150 ms between them, about three seconds of pauses besides any time the
    // database itself waits.
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        try {
            // Each try has its own operation, so after a conflict the open remittance and the last
            // number are read again and not carried over from the failed try.
            Operacao op(modulos);
            TdtmReceber& rec = op.receber();
            QString onde = QStringLiteral("CAMPO_REF = :k");
            QVariantMap p = P({{"k", chaveUR}});
            if (deCarteira) {
                onde += QStringLiteral(" AND COD_CARTEIRA = :c");
                p.insert(QStringLiteral("c"), ctx.Carteira_Num);
            }
            // Setting the value to itself changes nothing but makes the database hold the row for
            // this transaction until it ends.
            vk::db::Query trava(rec.mainDb, QStringLiteral("UPDATE CONFIG_BOLETOS SET CAMPO_VALOR = CAMPO_VALOR WHERE ") + onde, p);
            trava.ExecSQL();
            // No row touched means no lock held; going on would let two workstations take the same
            // number.
            if (trava.RowsAffected() == 0) return QStringLiteral("Não foi possível abrir a remessa do banco. Tente novamente.");

            Remessa aberta;
            // The search has to come after the lock: done earlier, it could miss a remittance that
            // another workstation commits while this one waits.
            for (const int b : bancos)
                if (!aberta.chave) aberta = Busca_File_Exportacao(rec, b, carteira);
            if (aberta.chave) {
                // Nothing was changed, so the operation is undone, which frees the row for the
                // other workstations at once.
                op.desfaz();
                ctx.Chave_Remessa = aberta.chave;
                ctx.Arquivo_Remessa = aberta.caminho;
                numero = aberta.numero;
                return {};
            }

            const QString guardado = le(chaveUR);
            // Nine digits at most keep the number and its successor inside an int: 999999999 + 1
            // still fits. An empty setting passes, since a new lock row holds an empty text.
            if (!soDigitos(guardado) || guardado.size() > 9)
                return QStringLiteral("A configuração %1 deve ser um número; está \"%2\".").arg(chaveUR, guardado);
            // The leading "0" makes an empty setting count as 0, so the first remittance of a bank
            // is number 1; "12" becomes "012" and is still 12.
            const int ultimo = (QStringLiteral("0") + guardado).toInt();
            const int n = ultimo + 1;
            NomeRemessa nome;
            // A bank with its own naming at opening fills `nome` there; the general rule is used
            // when NomeNaAbertura answers false.
            if (!NomeNaAbertura(banco, ctx, le(chavePasta), hoje, ultimo, nome)) nome = NomeArquivoRemessa(banco, le(chavePasta), hoje, n, ultimo);
            // The number is stored before the row is inserted, and a refusal by the settings ends
            // the opening with their message and no remittance.
            const Veredicto v = grava(chaveUR, QString::number(n));
            if (!v.livre()) return v.texto;
            const int chave = rec.BuscaGerador(QStringLiteral("GERA_CODIGO_CONTA"));
            // The row starts open and with zero totals; ExportaRemessa fills in the quantity and
            // the sum when it closes it. The bank goes in normalised, which is why the search
            // above covers all of `bancos`.
            vk::db::Query insere(rec.mainDb,
                                 QStringLiteral("INSERT INTO EXPORTACAO (CHAVECONTACORRENTE, CHAVEBOLETOIN, CHAVEBOLETOOUT, COD_CARTEIRA, "
                                                "DATAEXPORTACAO, QTDBOLETOS, VLR_REMESSA, NAMEARQDESTINO, PATHARQDESTINO, NRO_BANCO, "
                                                "NRO_REMESSA, REMESSA_ATIVA) VALUES (:k, 0, 0, :c, :d, 0, 0, :nome, :cam, :b, :n, 'T')"),
                                 P({{"k", chave},
                                    {"c", deCarteira ? ctx.Carteira_Num : 0},
                                    {"d", hoje},
                                    {"nome", nome.nome},
                                    {"cam", nome.caminho},
                                    {"b", banco},
                                    {"n", n}}));
            insere.ExecSQL();
            // The caller's context is filled in after the commit, so it cannot point to a
            // remittance that was never stored.
            const vk::Gravacao g = op.commit();
            if (!g) return g.motivo();
            ctx.Chave_Remessa = chave;
            ctx.Arquivo_Remessa = nome.caminho;
            numero = n;
            return {};
        } catch (const vk::db::DbError& e) {
            // Just a lock conflict is worth another try; any other database error would come back
            // the same way.
            if (!e.isLockConflict()) return QStringLiteral("Não foi possível abrir a remessa do banco. Tente novamente.");
            QThread::msleep(150);
        }
    }
    return QStringLiteral("Outra estação está abrindo a remessa deste banco agora. Tente de novo em instantes.");
}

// ---- Writing a remittance ----

bool TemAlteracaoDeValor(int banco)
{
    // These banks take a new amount as an instruction. For the others BoletosDaRemessa turns a
    // changed amount into a write-off followed by a new slip.
    const int b = bancoNormalizado(banco);
    return b == BancoDoBrasil || b == Caixa || b == Sicoob;
}

// Reads the remittance's own slips and, when it is new, adds instructions for slips the bank
// already has: new due dates, write-offs and new amounts. With `remessaNova` false the file is
// being made again, so the slips come in whether exported or not and no instruction is added.
std::vector<BoletoRemessa> BoletosDaRemessa(TdtmReceber& receber, int banco, int chaveRemessa, bool remessaNova)
{
    QString onde = QStringLiteral("NRO_BANCO = :b AND CHAVECONTACORRENTE = :k");
    if (remessaNova) onde += QStringLiteral(" AND TIT_EXPORTADO = 'F'");
    const QList<int> bancos = bancoNormalizado(banco) == Cressol ? QList<int>{Cressol, CressolCompensacao} : QList<int>{banco};
    std::vector<BoletoRemessa> r;
    QList<QVariantMap> linhas;
    for (const int b : bancos)
        linhas += receber.linhas(QStringLiteral("BOLETOS"), onde, P({{"b", b}, {"k", chaveRemessa}}), QStringLiteral("NOMESACADO, CHAVEBOLETO"));
    // The slips the bank registered (their remittance closed, of this remittance's wallet) that
    // changed since: an open instalment due on another day still to come (a day already past,
    // as a late partial payment at the desk leaves, the bank would refuse), or a write-off asked.
    const QString registrado = QStringLiteral(
        "NRO_BANCO = :b AND DATAPAGAMENTO IS NULL AND EXISTS (SELECT 1 FROM EXPORTACAO E, EXPORTACAO A WHERE "
        "E.CHAVECONTACORRENTE = BOLETOS.CHAVECONTACORRENTE AND E.REMESSA_ATIVA = 'F' AND A.CHAVECONTACORRENTE = :k "
        "AND COALESCE(E.COD_CARTEIRA, 0) = COALESCE(A.COD_CARTEIRA, 0))");
    // The boundary in `linhas`: rows before it are slips to register and rows from it on are
    // instructions. It must be taken before the first instruction is appended.
    const int instrucoes = linhas.size();
    if (remessaNova)
        for (const int b : bancos) {
            // A registered slip whose instalment changed (`mudou`, over CONTASARECEBER C), read
            // with the new value (`novo`, under its own name).
            const auto alterados = [&](const char* mudou, const QString& novo) {
                // The extra column needs its own name because BOLETOS.* already brings the old
                // value. Its presence in the row is also how the loop below tells one kind of
                // instruction from another. The conditions joined into the SQL are literals of
                // this function; values go as parameters.
                return receber.linhas(QStringLiteral("BOLETOS"),
                                      registrado + QStringLiteral(" AND TIT_EXPORTADO IN ('F', 'T') AND EXISTS (SELECT 1 FROM CONTASARECEBER C "
                                                                  "WHERE C.COD_BARRAS = BOLETOS.CHAVEBOLETO AND ") +
                                          QLatin1String(mudou) + QLatin1Char(')'),
                                      P({{"b", b}, {"k", chaveRemessa}}), QStringLiteral("NOMESACADO, CHAVEBOLETO"),
                                      QStringLiteral("BOLETOS.*, ") + novo);
            };
            linhas += alterados("C.DATA_VEN <> BOLETOS.DATAVENCIMENTO AND C.DATA_VEN >= CURRENT_DATE",
                                QStringLiteral("(SELECT FIRST 1 C.DATA_VEN FROM CONTASARECEBER C WHERE C.COD_BARRAS = BOLETOS.CHAVEBOLETO) "
                                               "AS NOVO_VENCIMENTO"));
            // These rows bring neither NOVO_VENCIMENTO nor NOVO_VALOR, which makes them plain
            // write-offs in the loop below.
            linhas += receber.linhas(QStringLiteral("BOLETOS"), registrado + QStringLiteral(" AND TIT_EXPORTADO = :x"),
                                     P({{"b", b}, {"k", chaveRemessa}, {"x", QString::fromLatin1(kBaixaAEnviar)}}),
                                     QStringLiteral("NOMESACADO, CHAVEBOLETO"));
            // An open balance that is no longer the slip's (the slip is the balance plus the fee
            // kept in VALORPAGO): a partial receipt, its reversal.
            linhas += alterados("C.VLR_SALDO > 0 AND C.VLR_SALDO + COALESCE(BOLETOS.VALORPAGO, 0) <> BOLETOS.VALORBOLETO",
                                QStringLiteral("(SELECT FIRST 1 C.VLR_SALDO FROM CONTASARECEBER C WHERE C.COD_BARRAS = BOLETOS.CHAVEBOLETO) "
                                               "+ COALESCE(BOLETOS.VALORPAGO, 0) AS NOVO_VALOR"));
        }
    // A slip whose amount goes as a write-off takes no other instruction.
    std::set<int> baixados;
    // Collected before the main loop because the due date rows come earlier in `linhas` than the
    // amount rows. A slip with both changes would otherwise send a new due date and then its own
    // write-off in the same file.
    if (!TemAlteracaoDeValor(banco))
        for (const QVariantMap& l : linhas)
            if (l.contains(QStringLiteral("NOVO_VALOR"))) baixados.insert(l.value(QStringLiteral("CHAVEBOLETO")).toInt());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QVariantMap& l = linhas[i];
        BoletoRemessa b;
        const auto s = [&](const char* c) { return l.value(QLatin1String(c)).toString(); };
        b.NRO_BANCO = l.value(QStringLiteral("NRO_BANCO")).toInt();
        b.NRO_TIT = s("NRO_TIT");
        b.NRO_PAR = l.value(QStringLiteral("NRO_PAR")).toInt();
        b.NOSSONUMERO = s("NOSSONUMERO");
        // A null amount or percentage is read as zero, which the later code treats as having no
        // discount, interest or fine.
        b.VALORBOLETO = vk::decimalOf(l.value(QStringLiteral("VALORBOLETO"))).value_or(vk::Decimal());
        b.VALORDESCONTO = vk::decimalOf(l.value(QStringLiteral("VALORDESCONTO"))).value_or(vk::Decimal());
        b.PERCENTUALJUROS = vk::decimalOf(l.value(QStringLiteral("PERCENTUALJUROS"))).value_or(vk::Decimal());
        b.PERCENTUALMULTA = vk::decimalOf(l.value(QStringLiteral("PERCENTUALMULTA"))).value_or(vk::Decimal());
        b.DATAVENCIMENTO = l.value(QStringLiteral("DATAVENCIMENTO")).toDate();
        b.DATAEMISSAO = l.value(QStringLiteral("DATAEMISSAO")).toDate();
        b.NOMESACADO = s("NOMESACADO");
        b.CNPJCPFSACADO = s("CNPJCPFSACADO");
        b.ENDERECOSACADO = s("ENDERECOSACADO");
        b.BAIRROSACADO = s("BAIRROSACADO");
        b.CIDADESACADO = s("CIDADESACADO");
        b.ESTADOSACADO = s("ESTADOSACADO");
        b.CEPSACADO = s("CEPSACADO");
        b.COD_CLI = l.value(QStringLiteral("COD_CLI")).toInt();
        b.CHAVEBOLETO = l.value(QStringLiteral("CHAVEBOLETO")).toInt();
        // Rows before the boundary keep the movement a BoletoRemessa starts with.
        if (i >= instrucoes) {
            if (l.contains(QStringLiteral("NOVO_VALOR"))) {
                if (TemAlteracaoDeValor(banco)) {
                    b.movimento = QString::fromLatin1(kAlteracaoValor);
                    // The slip goes out with the new amount in place of the old. With a balance of
                    // 100.00 and a fee of 2.50 the slip was 102.50; after a receipt of 30.00 the
                    // new amount is 70.00 + 2.50 = 72.50.
                    b.VALORBOLETO = vk::decimalOf(l.value(QStringLiteral("NOVO_VALOR"))).value_or(vk::Decimal());
                } else {
                    b.movimento = QString::fromLatin1(kPedidoDeBaixa);
                    // Tells MarcaInstrucoesEnviadas that the instalment is still owed and needs
                    // another slip, unlike a write-off that was asked for.
                    b.novoBoleto = true;
                }
            } else if (baixados.count(b.CHAVEBOLETO)) {
                // The row is left out here because the same slip is sent as a write-off by its
                // amount row.
                continue;
            } else if (l.contains(QStringLiteral("NOVO_VENCIMENTO"))) {
                b.movimento = QString::fromLatin1(kAlteracaoVencimento);
                // Replaces the old date, so the generators need no case of their own and
                // MarcaInstrucoesEnviadas can store what was sent.
                b.DATAVENCIMENTO = l.value(QStringLiteral("NOVO_VENCIMENTO")).toDate();
            } else {
                b.movimento = QString::fromLatin1(kPedidoDeBaixa);
            }
        }
        r.push_back(std::move(b));
    }
    return r;
}

// Records on the slips what the bank has been told, so that the next remittance does not find the
// same difference again. It runs in the operation of the caller, which commits it, and should be
// called once the file is on disk. Slips with another movement, such as a first registration, are
// not touched, nor are those whose keys are in `fora`.
void MarcaInstrucoesEnviadas(TdtmReceber& rec, const std::vector<BoletoRemessa>& boletos, const std::set<int>& fora)
{
    for (const BoletoRemessa& b : boletos) {
        if (fora.count(b.CHAVEBOLETO)) continue;
        // With the slip's date equal to the instalment's, the comparison in BoletosDaRemessa no
        // longer picks it.
        if (b.movimento == QLatin1String(kAlteracaoVencimento)) {
            vk::db::Query q(rec.mainDb, QStringLiteral("UPDATE BOLETOS SET DATAVENCIMENTO = :v WHERE CHAVEBOLETO = :k AND NRO_BANCO = :b"),
                            P({{"v", b.DATAVENCIMENTO}, {"k", b.CHAVEBOLETO}, {"b", b.NRO_BANCO}}));
            q.ExecSQL();
        } else if (b.movimento == QLatin1String(kAlteracaoValor)) {
            // Stores the balance plus the fee that was sent, the same sum BoletosDaRemessa
            // compares with the slip.
            vk::db::Query q(rec.mainDb, QStringLiteral("UPDATE BOLETOS SET VALORBOLETO = :v WHERE CHAVEBOLETO = :k AND NRO_BANCO = :b"),
                            P({{"v", b.VALORBOLETO}, {"k", b.CHAVEBOLETO}, {"b", b.NRO_BANCO}}));
            q.ExecSQL();
        } else if (b.movimento == QLatin1String(kPedidoDeBaixa)) {
            // Replaces the mark of a pending write-off, by which BoletosDaRemessa selects these
            // slips.
            vk::db::Query q(rec.mainDb, QStringLiteral("UPDATE BOLETOS SET TIT_EXPORTADO = :x WHERE CHAVEBOLETO = :k AND NRO_BANCO = :b"),
                            P({{"x", QString::fromLatin1(kBaixaEnviada)}, {"k", b.CHAVEBOLETO}, {"b", b.NRO_BANCO}}));
            q.ExecSQL();
            // The instalment, still open, takes a key of its own so that the issue makes it a
            // new slip for its new amount.
            if (b.novoBoleto) {
                // The slip and the instalment are tied by COD_BARRAS = CHAVEBOLETO, so a new key
                // cuts the tie and the written-off slip no longer follows the instalment's
                // changes.
                vk::db::Query n(rec.mainDb, QStringLiteral("UPDATE CONTASARECEBER SET COD_BARRAS = GEN_ID(GERA_CODIGO_BARRAS, 1) "
                                                           "WHERE COD_BARRAS = :k"),
                                P({{"k", b.CHAVEBOLETO}}));
                n.ExecSQL();
            }
        }
    }
}

namespace {

// The counters of the CNAB 240 skeleton while one file is written.
struct Contadores240 {
    // `registrosNoLote` includes the batch header and trailer, while `sequenciaNoLote` numbers the
    // segments alone. Three slips give 6 segments and 8 records in the batch.
    int lote = 0, lotesNoArquivo = 0, registrosNoLote = 0, sequenciaNoLote = 0, registros = 0;
};

// Settings of Banco do Brasil the records need as digits of a fixed width: a wrong one would
// make a file the bank refuses, so the file is not written.
QString confereDigitos(const QString& valor, int largura, const char* chave, QString& recusa)
{
    // Once one setting has been refused the later calls do nothing, so the settings can be checked
    // in a row and the user reads about the first wrong one. A good value comes back at full
    // width: "17" in 3 columns is "017".
    if (!recusa.isEmpty()) return {};
    const QString t = valor.trimmed();
    if (t.isEmpty() || !soDigitos(t) || t.size() > largura) {
        recusa = QStringLiteral("A configuração %1 do Banco do Brasil deve ter até %2 dígitos; está \"%3\". "
                                "O arquivo de remessa não foi gerado.")
                     .arg(QLatin1String(chave))
                     .arg(largura)
                     .arg(valor);
        return {};
    }
    return digitosZero(t, largura);
}

} // namespace

// Builds the whole file as lines of 240 characters by joining texts in column order, so each piece
// must have its exact width. Settings and slips are checked first, and a refusal returns without
// any line. A single batch holds segments P and Q for each slip, and both trailers are written
// from the counters in `c`.
LinhasRemessa GerarBancoDoBrasil_240_pos(const ContextoBanco& ctx, int numeroRemessa, const std::vector<BoletoRemessa>& boletos,
                                         const QDateTime& agora)
{
    LinhasRemessa r;
    QString recusa;
    const QString convenio = confereDigitos(ctx.Convenio_BB, 9, "BB_CODCONVBANCO", recusa);
    const QString carteira = confereDigitos(ctx.Carteira_BB, 2, "BB_NCARTEIRA", recusa);
    const QString variacao = confereDigitos(ctx.Variacao_BB, 3, "BB_VARIACAO_CRT", recusa);
    const QString cnpj = confereDigitos(ctx.Cnpj_Cedente, 14, "BB_CNPJ", recusa);
    if (!recusa.isEmpty()) {
        r.recusa = recusa;
        return r;
    }
    // These two are cut or padded as text and not checked as digits, so a check digit that is a
    // letter passes.
    const QString agencia = PreparaString(ctx.Agencia_Txt, 6), conta = PreparaString(ctx.Conta_Txt, 13);
    const QString hoje = data8(agora.date());
    // Anything but "1" counts as "2". With "2" the file carries the slip's own number, and with
    // "1" that field is 20 zeros.
    const QString dist = ctx.Distribuicao == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    const QString tipoCarteira = PreparaString(ctx.Tipo_Carteira_BB, 1);
    const QString aceite = PreparaString(ctx.Aceite, 1);
    // An empty or unreadable setting becomes 0, which the next step writes as no interest.
    const qint64 juros = (QStringLiteral("0") + ctx.Juros_Campo).toLongLong();
    // Both forms fill the same 24 columns, 1 + 8 + 15 or 1 + 23, so what follows stays in place. A
    // rate field of 100 gives "2", eight zeros and 000000000000100.
    const QString jurosP = juros > 0 ? QStringLiteral("2") + Replicate(QStringLiteral("0"), 8) + StrZero(15, juros)
                                     : QStringLiteral("3") + Replicate(QStringLiteral("0"), 23);

    // Every slip is looked at before a line is made: one the file cannot carry names its
    // customer and title, and no file is written.
    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != BancoDoBrasil) continue;
        const QString quem = QStringLiteral("cliente %1 (%2), título %3-%4").arg(b.COD_CLI).arg(b.NOMESACADO.trimmed(), b.NRO_TIT).arg(b.NRO_PAR);
        const QString nn = b.NOSSONUMERO.trimmed();
        // The 4- and 6-digit agreements' number (11 digits) ends in its check digit, which may be "X".
        const QString nnDigitos = nn.size() == 12 && nn.endsWith(QLatin1Char('X')) ? nn.chopped(1) : nn;
        // The tests form a chain, and the first that fails gives the message. The slip's number is
        // checked just when it will be written. The amount is formatted in 18 columns and must
        // begin with three zeros, which proves that it fits the 15 columns of segment P.
        if (dist == QLatin1String("2") && (nn.isEmpty() || nn.size() > 20 || !soDigitos(nnDigitos)))
            recusa = QStringLiteral("O nosso número \"%1\" do boleto do %2 não cabe no arquivo do Banco do Brasil "
                                    "(até 20 dígitos). O arquivo de remessa não foi gerado.")
                         .arg(nn, quem);
        else if (b.VALORBOLETO < vk::Decimal(0) || StrZeroCentavos(18, b.VALORBOLETO).left(3) != QLatin1String("000"))
            recusa = QStringLiteral("O valor do boleto do %1 não cabe no arquivo. O arquivo de remessa não foi gerado.").arg(quem);
        else if (!b.DATAVENCIMENTO.isValid() || !b.DATAEMISSAO.isValid())
            recusa = QStringLiteral("O boleto do %1 não tem data de emissão ou de vencimento. O arquivo de remessa não foi gerado.")
                         .arg(quem);
        if (!recusa.isEmpty()) {
            r.recusa = recusa;
            return r;
        }
    }

    Contadores240 c;
    const QString bancoCod = QStringLiteral("001");
    // Each line of the file goes through here, so the line and its count stay together. The batch
    // counters are moved by the code around it, before the call, since the line may contain them.
    const auto registro = [&](const QString& linha) {
        ++c.registros;
        r.linhas << linha;
    };

    // File header.
    r.progresso << QStringLiteral(">>> Criando Header de arquivo <<<");
    // The agreement, "0014", the wallet, its variation and two blanks make up the 20 columns from
    // 33 to 52: 9 + 4 + 2 + 3 + 2. The batch header repeats this group.
    registro(bancoCod + QStringLiteral("0000") + QStringLiteral("0") + Replicate(QStringLiteral(" "), 9) + QStringLiteral("2") + cnpj +
             convenio + QStringLiteral("0014") + carteira + variacao + Replicate(QStringLiteral(" "), 2) + agencia + conta +
             QStringLiteral(" ") + PreparaString(ctx.Nome_Cedente, 30) + PreparaString(QStringLiteral("BANCO DO BRASIL"), 30) +
             Replicate(QStringLiteral(" "), 10) + QStringLiteral("1") + hoje + PreencheZeros(agora.time().hour(), 2) +
             PreencheZeros(agora.time().minute(), 2) + PreencheZeros(agora.time().second(), 2) + PreencheZeros(numeroRemessa, 6) +
             QStringLiteral("084") + QStringLiteral("01600") + Replicate(QStringLiteral(" "), 69));

    // Batch header.
    r.progresso << QStringLiteral(">>> Criando Header de lote <<<");
    ++c.lote;
    ++c.lotesNoArquivo;
    // The batch header is itself a record of the batch and is counted, but it takes no segment
    // number.
    ++c.registrosNoLote;
    c.sequenciaNoLote = 0;
    // From the agreement to the name the fields are those of the file header one column further
    // right, because a "0" stands before the registration number.
    registro(bancoCod + PreencheZeros(c.lote, 4) + QStringLiteral("1") + QStringLiteral("R") + QStringLiteral("01") + QStringLiteral("00") +
             QStringLiteral("043") + QStringLiteral(" ") + QStringLiteral("2") + QStringLiteral("0") + cnpj + convenio +
             QStringLiteral("0014") + carteira + variacao + Replicate(QStringLiteral(" "), 2) + agencia + conta + QStringLiteral(" ") +
             PreparaString(ctx.Nome_Cedente, 30) + Replicate(QStringLiteral(" "), 40) + Replicate(QStringLiteral(" "), 40) +
             PreencheZeros(numeroRemessa, 8) + hoje + Replicate(QStringLiteral("0"), 8) + Replicate(QStringLiteral(" "), 33));

    for (const BoletoRemessa& b : boletos) {
        if (b.NRO_BANCO != BancoDoBrasil) continue;
        // The title and the instalment, such as "123-1", cut to 15 columns in one field of segment
        // P and to 25 in another.
        const QString documento = b.NRO_TIT + QLatin1Char('-') + QString::number(b.NRO_PAR);
        // The eight columns with which both segments of the slip begin; the sequence number
        // follows and differs between them.
        const QString inicio = bancoCod + PreencheZeros(c.lote, 4) + QStringLiteral("3");
        // Segment P. The credit contract number (230-239) is a numeric field of the layout:
        // zeros, never blanks. Interest: the monthly rate (code 2), or "3" (none) without one;
        // the slip's discount up to the due date.
        const remessa::DescontoBoleto desconto = remessa::DescontoDe(b);
        // Both counters go up before the record is joined, because the sequence number is part of
        // it.
        ++c.registrosNoLote;
        ++c.sequenciaNoLote;
        registro(inicio + PreencheZeros(c.sequenciaNoLote, 5) + QStringLiteral("P") + QStringLiteral(" ") + b.movimento +
                 agencia + conta + QStringLiteral(" ") +
                 (dist == QLatin1String("2") ? PreparaString(b.NOSSONUMERO.trimmed(), 20) : Replicate(QStringLiteral("0"), 20)) +
                 tipoCarteira + QStringLiteral("1") + QStringLiteral("1") + dist + dist + PreparaString(documento, 15) +
                 data8(b.DATAVENCIMENTO) + StrZeroCentavos(15, b.VALORBOLETO) + QStringLiteral("000000") + QStringLiteral("02") +
                 aceite + data8(b.DATAEMISSAO) + jurosP + desconto.codigo + desconto.data8 + digitosZero(desconto.centavos, 15) +
                 Replicate(QStringLiteral("0"), 15) + Replicate(QStringLiteral("0"), 15) + PreparaString(documento, 25) +
                 PreparaString(ctx.Protesto_Codigo, 1) + digitosZero(ctx.Protesto_Dias, 2) + QStringLiteral("0") + QStringLiteral("000") +
                 QStringLiteral("09") + Replicate(QStringLiteral("0"), 10) + QStringLiteral(" "));
        // Segment Q.
        ++c.registrosNoLote;
        // Q takes the number right after its P, so the first slip has 1 and 2 and the second 3 and
        // 4.
        ++c.sequenciaNoLote;
        const InscricaoSacado insc = InscricaoDoSacado(b.CNPJCPFSACADO);
        // The postal code goes in as digits alone: with its dot and hyphen it has ten characters
        // and would be cut in the field of 8.
        registro(inicio + PreencheZeros(c.sequenciaNoLote, 5) + QStringLiteral("Q") + QStringLiteral(" ") + b.movimento + insc.tipo +
                 QStringLiteral("0") + insc.numero + PreparaString(b.NOMESACADO, 40) + PreparaString(b.ENDERECOSACADO, 40) +
                 PreparaString(b.BAIRROSACADO, 15) + PreparaString(SoNumeros(b.CEPSACADO), 8) + PreparaString(b.CIDADESACADO, 15) +
                 PreparaString(b.ESTADOSACADO, 2) + QStringLiteral("0") + Replicate(QStringLiteral("0"), 15) +
                 Replicate(QStringLiteral(" "), 40) + QStringLiteral("000") + QStringLiteral("000") + Replicate(QStringLiteral(" "), 25));
        // Instructions count as well as new slips, so the quantity and the sum match the slips in
        // the file and not just those being registered.
        ++r.quantidade;
        r.soma += b.VALORBOLETO;
    }

    // Batch trailer: counts itself and the batch header.
    r.progresso << QStringLiteral(">>> Criando Trailer de lote <<<");
    // Counted before the line is made, because the trailer writes a total that includes itself.
    ++c.registrosNoLote;
    registro(bancoCod + PreencheZeros(c.lote, 4) + QStringLiteral("5") + Replicate(QStringLiteral(" "), 9) +
             PreencheZeros(c.registrosNoLote, 6) + Replicate(QStringLiteral("0"), 92) + Replicate(QStringLiteral("0"), 8) +
             Replicate(QStringLiteral(" "), 117));

    // File trailer; its reconciliation count (30-35) is numeric in the layout: zeros.
    r.progresso << QStringLiteral(">>> Criando Trailer de arquivo <<<");
    // The 2 added are the file header and this trailer. Three slips make 6 segments, 8 records in
    // the batch and 10 in the file.
    registro(bancoCod + QStringLiteral("9999") + QStringLiteral("9") + Replicate(QStringLiteral(" "), 9) +
             PreencheZeros(c.lotesNoArquivo, 6) + PreencheZeros(c.registrosNoLote + 2, 6) + Replicate(QStringLiteral("0"), 6) +
             Replicate(QStringLiteral(" "), 6) + Replicate(QStringLiteral(" "), 199));
    return r;
}

// Checks all the lines before it touches the disk and returns an empty text on success or the
// message for the user. The caller must not close the remittance on any other answer.
QString GravaArquivoRemessa(const QString& caminho, const QStringList& linhas)
{
    QByteArray dados;
    // The first line sets the width for the whole file, and a line of the other layout among the
    // rest is refused below.
    const int largura = linhas.isEmpty() || linhas.first().size() != 400 ? 240 : 400; // CNAB 240 or 400
    for (const QString& l : linhas) {
        // Every field went through PreparaString or is digits: printable ASCII only, the banks'
        // character set. A line of another width would shift every field after it.
        if (l.size() != largura) return QStringLiteral("Registro de remessa com tamanho inválido; o arquivo não foi gerado.");
        for (const QChar ch : l)
            if (ch.unicode() < 32 || ch.unicode() > 126)
                return QStringLiteral("Registro de remessa com caractere inválido; o arquivo não foi gerado.");
        // After the check above each character is one byte, so a line of 240 takes 242 bytes with
        // its line end.
        dados += l.toLatin1();
        dados += "\r\n";
    }
    const QString local = vk::os::localPath(caminho);
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo de remessa \"%1\". Verifique se a pasta existe "
                                         "e permite gravação. A remessa continua aberta.")
                              .arg(caminho);
    // A folder left empty would put the file wherever the program runs.
    if (caminho.trimmed().isEmpty() || !QDir::isAbsolutePath(local) || !QFileInfo(local).dir().exists()) return falha;
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure halfway
    // leaves a file already there as it was.
    QSaveFile f(local);
    if (!f.open(QIODevice::WriteOnly)) return falha;
    // A short write, on a full disk for example, is treated as a failure, because a cut file would
    // lack its trailers.
    if (f.write(dados) != dados.size()) {
        f.cancelWriting();
        return falha;
    }
    // Some errors show up as late as this point, so success is reported after the commit has
    // answered.
    if (!f.commit()) return falha;
    return {};
}

// Refuses slips without a valid invoice, reads the slips, builds and writes the file, and for a
// new remittance closes it. `gravado` tells whether the file exists and `mensagem` what the user
// reads, so both have to be looked at. With `remessaNova` false the file is written again and the
// database is left as it is.
ResultadoRemessa ExportaRemessa(const Contexto& contexto, const ContextoBanco& ctx, int numeroRemessa, bool remessaNova, const QDateTime& agora,
                                TdtmNFE* nfe)
{
    ResultadoRemessa r;
    const int banco = bancoNormalizado(ctx.Banco_Selecionado);
    // Without a bank the result is empty: nothing written and no message.
    if (banco == 0) return r;
    TdtmReceber& receber = contexto.modReceber();
    // A slip of an invoice that is no sale never reaches the bank: the remittance waits until
    // such slips are deleted (a cancelled or denied invoice has none; an authorised one gets a
    // new slip).
    if (const QStringList semVenda = BoletosSemVenda(contexto, ctx.Chave_Remessa, remessaNova); !semVenda.isEmpty()) {
        r.mensagem = QStringLiteral("O arquivo de remessa não foi gerado: estes boletos são de notas não autorizadas, canceladas ou "
                                    "denegadas e não podem ir ao banco. Exclua-os e exporte a remessa de novo.\n") +
                     semVenda.join(QLatin1Char('\n'));
        return r;
    }
    // The other banks leave here for their own export, after the invoice check above, which
    // therefore holds for them too.
    if (banco != BancoDoBrasil) return ExportaRemessaDoBanco(receber, ctx, numeroRemessa, remessaNova, agora, nfe);
    const std::vector<BoletoRemessa> boletos = BoletosDaRemessa(receber, banco, ctx.Chave_Remessa, remessaNova);
    // A new remittance with no slips of its own still goes on if there are instructions to send,
    // since the list holds both.
    if (boletos.empty()) {
        r.mensagem = QStringLiteral("Não há boletos para enviar remessa");
        return r;
    }
    LinhasRemessa linhas;
    switch (banco) {
    case BancoDoBrasil: linhas = GerarBancoDoBrasil_240_pos(ctx, numeroRemessa, boletos, agora); break;
    default:
        r.mensagem = QStringLiteral("A remessa deste banco ainda não é gerada por este programa.");
        return r;
    }
    // Copied before the refusal is tested, so the window can show how far the work went.
    r.progresso = linhas.progresso;
    if (!linhas.recusa.isEmpty()) {
        r.mensagem = linhas.recusa;
        return r;
    }
    // The file comes first and the closing after it: if the write fails, the remittance is still
    // open and can be exported again.
    const QString falha = GravaArquivoRemessa(ctx.Arquivo_Remessa, linhas.linhas);
    if (!falha.isEmpty()) {
        r.mensagem = falha;
        return r;
    }
    // Set as soon as the file stands. If the closing below fails it stays true, and `mensagem`
    // tells that the remittance was not closed.
    r.gravado = true;
    r.quantidade = linhas.quantidade;
    r.soma = linhas.soma;
    r.progresso << QString() << QStringLiteral(">>> Exportação concluída! <<<");
    if (remessaNova) {
        // The remittance closes only now that its file stands.
        Contexto modulos;
        modulos.receber = &receber;
        // The closing and the marks on the slips share one operation, so a remittance is not left
        // closed with its instructions still pending, which the next file would send again.
        Operacao op(modulos);
        TdtmReceber& rec = op.receber();
        try {
            vk::db::Query fecha(rec.mainDb,
                                QStringLiteral("UPDATE EXPORTACAO SET REMESSA_ATIVA = 'F', QTDBOLETOS = :q, VLR_REMESSA = :v "
                                               "WHERE CHAVECONTACORRENTE = :k"),
                                P({{"q", r.quantidade}, {"v", r.soma}, {"k", ctx.Chave_Remessa}}));
            // The row keeps the quantity and sum the generator counted while making the lines, not
            // a new count from the tables.
            fecha.ExecSQL();
            MarcaInstrucoesEnviadas(rec, boletos);
        } catch (const vk::db::DbError&) {
            r.mensagem = QStringLiteral("O arquivo de remessa foi gravado, mas a remessa não pôde ser encerrada. Tente novamente.");
            return r;
        }
        const vk::Gravacao g = op.commit();
        // A refused commit may come without a reason, so a general message stands in for an empty
        // one.
        if (!g) {
            r.mensagem = g.motivo().isEmpty() ? QStringLiteral("O arquivo de remessa foi gravado, mas a remessa não pôde ser encerrada.")
                                              : g.motivo();
            return r;
        }
    }
    r.mensagem = QStringLiteral("Exportação de remessa concluida.");
    return r;
}

} // namespace vk::boletos
