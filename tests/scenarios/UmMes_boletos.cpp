// Step 4 of the month: a customer's three instalments collected by Banco do Brasil slips. The
// slips issued (those still without one) and printed to PDF, read back against FEBRABAN's rules
// computed here; the day's remittance written and read at the positions of the bank's public
// CNAB 240 layout; a return file written here from the same layout settles two slips (one paid
// late, with fine and interest) and rejects the third, and read again settles nothing twice; the
// third instalment paid late at the receiving window with its fine and interest; the customer's
// statement printed.
#include "UmMes.h"

#include "tests/finance/LayoutsCnab.h"
#include "tests/support/ReportFiles.h"

#include <platform/os/Drives.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vk::test {

namespace {

// --- FEBRABAN's rules for the bar code and the typeable line -------------------------------------

// Modulo 10 of a typeable line's field: weights 2 and 1 from the right, a product's digits added.
int modulo10(const QString& s)
{
    // From the right, so the last digit has weight 2 whatever the field's length. For "001900000"
    // the 9 has weight 1 and the 1 has weight 2: 9 + 2 = 11, and the digit is 10 - 1 = 9.
    int soma = 0, peso = 2;
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        int p = s[i].digitValue() * peso;
        // A product reaches 18 at most, so its tens and units are its two digits: 9 x 2 = 18 adds
        // 1 + 8 = 9.
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10;
}

// The general digit of the bar code: modulo 11, weights 2 to 9 from the right; 0, 1, 10 and 11 give 1.
int digitoGeral(const QString& s43)
{
    // Takes the 43 digits of the bar code without the general digit itself; the weight grows from
    // 2 to 9 and then starts at 2 again.
    int soma = 0, peso = 2;
    for (int i = int(s43.size()) - 1; i >= 0; --i) {
        soma += s43[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // The subtraction gives 1 to 11. A remainder of 2 gives 9, which is kept; remainders 0, 1 and
    // 10 give 11, 10 and 1, and all three end as 1.
    const int d = 11 - soma % 11;
    return d == 0 || d == 1 || d > 9 ? 1 : d;
}

// The due-date factor: days since 07/10/1997, starting again at 1000 after 9999 (22/02/2025).
QString fatorVencimento(const QDate& d)
{
    // 21/02/2025 is day 9999 and stays as it is; the next day is 10000, and 10000 - 9000 = 1000.
    // The loop takes off as many cycles of 9000 as a later date needs.
    qint64 f = QDate(1997, 10, 7).daysTo(d);
    while (f > 9999) f -= 9000;
    // Four digits with leading zeros, because the factor has a fixed place in the bar code and a
    // shorter one would move the value and the free field.
    return QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
}

// Rounded, not cut: 0.29 * 100 is a little under 29 in binary floating point, and a plain
// conversion to integer would give 28.
qint64 centavos(double v) { return qRound64(v * 100); }

// Banco do Brasil's bar code of a 7-digit covenant: bank 001, currency 9, general digit, factor,
// value, and the free field of six zeros, the 17-digit nosso número and the wallet.
QString codigoDeBarras(const QString& nossoNumero17, const QString& carteira, const QDate& vencimento, qint64 valorCentavos)
{
    // 6 + 17 + 2 = 25 digits. The lengths hold only with a 17-digit nosso número and a 2-digit
    // wallet; another length would shift the digits after it.
    const QString livre = QStringLiteral("000000") + nossoNumero17 + carteira;
    // 4 + 4 + 10 + 25 = 43 digits, still without the general digit. The value goes in as centavos
    // on ten places, so 100,00 becomes 0000010000.
    const QString sem = QStringLiteral("0019") + fatorVencimento(vencimento) + QStringLiteral("%1").arg(valorCentavos, 10, 10, QLatin1Char('0')) + livre;
    // The general digit is computed over the other 43 and then put in as the fifth, which makes
    // the 44 digits of the printed bars.
    return sem.left(4) + QString::number(digitoGeral(sem)) + sem.mid(4);
}

// The typeable line of a bar code, as printed: three fields with their modulo-10 digits, the
// general digit, the factor and the value.
QString linhaDigitavel(const QString& cb)
{
    // The free field begins after bank and currency (4), general digit (1), factor (4) and value
    // (10), so at index 19.
    const QString livre = cb.mid(19);
    // The first field joins bank and currency with the first 5 digits of the free field; the other
    // two take the next 10 each. The 25 digits of the free field are then used up.
    const QString c1 = cb.left(4) + livre.left(5), c2 = livre.mid(5, 10), c3 = livre.mid(15, 10);
    // Each check digit covers its own field only. The fields grow to 10, 11 and 11 digits, and
    // with the general digit and the 14 of factor and value the line has 47.
    const QString d1 = c1 + QString::number(modulo10(c1)), d2 = c2 + QString::number(modulo10(c2)), d3 = c3 + QString::number(modulo10(c3));
    // A dot follows the fifth digit of each of the three fields. The slip's page is searched for
    // this exact text, so the dots and the single blanks count as much as the digits.
    return d1.left(5) + QLatin1Char('.') + d1.mid(5) + QLatin1Char(' ') + d2.left(5) + QLatin1Char('.') + d2.mid(5) + QLatin1Char(' ') + d3.left(5) +
           QLatin1Char('.') + d3.mid(5) + QLatin1Char(' ') + cb.mid(4, 1) + QLatin1Char(' ') + cb.mid(5, 14);
}

// --- fixed-width records --------------------------------------------------------------------------

// A field of a record by the layout's name (positions from 1); the first of that name.
QString campoDe(const QString& linha, const std::vector<cnab::CampoLayout>& registro, const QString& nome)
{
    // The layout counts positions from 1 and QString from 0, hence the minus one.
    for (const cnab::CampoLayout& c : registro)
        if (c.nome == nome) return linha.mid(c.inicio - 1, c.largura());
    // The failure is recorded without stopping the test; the empty text returned lets the caller
    // go on to its own comparison.
    ADD_FAILURE() << "no field " << nome.toStdString() << " in the layout";
    return {};
}

// A record of 240 blanks with fields written at the layout's positions: numbers right-aligned
// and zero-filled, texts left-aligned and blank-filled.
class Registro {
public:
    // The line starts as 240 blanks and the numeric fields are then zeroed, so a field that nobody
    // fills still has the content its type calls for. The list of fields is kept by reference, not
    // copied.
    explicit Registro(const std::vector<cnab::CampoLayout>& campos) : m_campos(campos), m_linha(240, QLatin1Char(' '))
    {
        // Numeric fields the record leaves unused are zeros.
        for (const cnab::CampoLayout& c : m_campos)
            if (c.numerico) m_linha.replace(c.inicio - 1, c.largura(), QString(c.largura(), QLatin1Char('0')));
    }
    // Writes one field by its layout name, the first one if the name is repeated, and returns the
    // record so that calls can be chained. Writing the same field again replaces what it held,
    // because the whole width is written each time.
    Registro& poe(const QString& nome, const QString& valor)
    {
        for (const cnab::CampoLayout& c : m_campos)
            if (c.nome == nome) {
                // A value wider than its field is reported here, and the cut to the field's width
                // below still keeps the record at 240 characters, so the fields after it stay in
                // place.
                EXPECT_LE(valor.size(), c.largura()) << nome.toStdString();
                // On a field three wide the number 1 becomes "001", while a text "T" on a field
                // three wide becomes "T" and two blanks.
                const QString v = c.numerico ? valor.rightJustified(c.largura(), QLatin1Char('0')) : valor.leftJustified(c.largura(), QLatin1Char(' '));
                m_linha.replace(c.inicio - 1, c.largura(), v.left(c.largura()));
                return *this;
            }
        ADD_FAILURE() << "no field " << nome.toStdString() << " in the layout";
        return *this;
    }
    // Numbers take the same path as texts, so the field's type in the layout decides the filling.
    // Amounts have to come as whole centavos: 100,00 is passed as 10000.
    Registro& poe(const QString& nome, qint64 numero) { return poe(nome, QString::number(numero)); }
    QString linha() const { return m_linha; }

private:
    // A reference into the layout that was loaded: the layout has to live longer than the record
    // built on it.
    const std::vector<cnab::CampoLayout>& m_campos;
    QString m_linha;
};

// Day, month and year with no separators, eight digits, as the date fields of the bank's records
// hold them.
QString ddmmaaaa(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }
// Two decimals, a comma and no thousands separator: 1234.5 gives "1234,50". It is compared with
// window texts and searched for in the printed PDFs.
QString reais(double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// Shows a tab of a window's tab widget whose caption starts with the text, as the user clicks it.
void mostraAba(QWidget& janela, const QString& aba)
{
    // Looks through every tab widget of the window, nested ones too, and takes the first caption
    // that fits. The "&" that marks a shortcut letter is taken out of a copy of the caption before
    // comparing.
    for (QTabWidget* t : janela.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i).remove(QLatin1Char('&')).startsWith(aba)) {
                // The tab's rectangle is in the tab bar's own coordinates, so the click has to go
                // to the bar and not to the tab widget.
                QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
                return;
            }
    // This fatal failure returns from the helper only; a caller that needs the tab has to look at
    // HasFatalFailure() or check what the tab shows.
    FAIL() << "no tab " << aba.toStdString();
}

// One instalment of the collected title.
using Parcela = UmMes::RetornoDoBanco::Parcela;

} // namespace

void UmMes::lancaTituloDoCliente(const QString& titulo, const QString& nomeFoto)
{
    // The instalments are generated from the values typed above the button, so these go in first.
    // Nothing is asserted here about what was stored, and the caller has to check for failures
    // after the call.
    abreJanela(QStringLiteral("LanarTtulos1"), [&](QDialog& j) {
        clica(j, QStringLiteral("btnIncluir"));
        escolhe(j, QStringLiteral("edtCliente"), QStringLiteral("MARIA DA SILVA"));
        escolhe(j, QStringLiteral("edtVend"), QStringLiteral("ANA PAULA"));
        digita(j, QStringLiteral("edtTit"), titulo);
        digita(j, QStringLiteral("edtVTit"), QStringLiteral("300,00"));
        digita(j, QStringLiteral("edtPar"), QStringLiteral("3"));
        digita(j, QStringLiteral("edtJD"), QStringLiteral("0,100"));
        digita(j, QStringLiteral("edtPeriod"), QStringLiteral("30"));
        clica(j, QStringLiteral("btnGeraParcelas"));
        foto(j, nomeFoto);
        // The answer is prepared before the click on save, which is what brings the question up.
        dialogs.expect(QStringLiteral("Confirma contas a receber")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnSalvar"));
        clica(j, QStringLiteral("btnVoltar"));
    });
}

QString UmMes::tituloDoBoleto(int codigoCliente)
{
    // The customer's latest title with open instalments: the one collected by slip.
    return valorSql(QStringLiteral("RECEBER.VKQ"),
                    QStringLiteral("SELECT FIRST 1 NRO_TIT FROM CONTASARECEBER WHERE COD_CLI = :c AND VLR_SALDO > 0 "
                                   "ORDER BY COD_BARRAS DESC"),
                    {{QStringLiteral("c"), codigoCliente}})
        .toString()
        .trimmed();
}

QList<UmMes::RetornoDoBanco::Parcela> UmMes::parcelasDoBoleto(int codigoCliente, const QString& titulo)
{
    // Only instalments with a balance are listed, so a settled one drops out of the next call:
    // three before the return file is read, one after it, none after the receiving window.
    QList<Parcela> l;
    // The order by instalment number is what lets the callers take p[0], p[1] and p[2] as first,
    // second and third. An instalment without a slip gets a null from the inner query, which
    // becomes an empty nosso número. The movement, dates and amounts of the return keep their
    // defaults until passo4_EscreveRetorno fills them.
    for (const auto& r : linhasSql(QStringLiteral("RECEBER.VKQ"),
                                   QStringLiteral("SELECT C.COD_BARRAS, C.NRO_PAR, C.VLR_SALDO, C.DATA_VEN, "
                                                  "(SELECT FIRST 1 B.NOSSONUMERO FROM BOLETOS B WHERE B.CHAVEBOLETO = C.COD_BARRAS AND B.NRO_BANCO = 1) "
                                                  "FROM CONTASARECEBER C WHERE C.COD_CLI = :c AND C.NRO_TIT = :t AND C.VLR_SALDO > 0 "
                                                  "ORDER BY C.NRO_PAR"),
                                   {{QStringLiteral("c"), codigoCliente}, {QStringLiteral("t"), titulo}}))
        l << Parcela{r[0].toInt(), r[1].toInt(), r[2].toDouble(), r[3].toDate(), r[4].toString().trimmed()};
    return l;
}

QString UmMes::configBoleto(const char* chave)
{
    return valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_BOLETOS WHERE CAMPO_REF = :k"),
                    {{QStringLiteral("k"), QLatin1String(chave)}})
        .toString()
        .trimmed();
}

QString UmMes::rastroDoRetorno(int codigoCliente, const QString& titulo)
{
    // The result is one text meant for comparing: equal texts before and after an action mean that
    // none of these counts and sums moved. Several cover the whole table and not just this
    // customer, so no other receipt or cash entry may come between the two calls.
    const QString receber = QStringLiteral("RECEBER.VKQ"), app = QStringLiteral("Aplicativo.vkq");
    const QVariantMap cli{{QStringLiteral("c"), codigoCliente}};
    const QVariantMap tit{{QStringLiteral("c"), codigoCliente}, {QStringLiteral("t"), titulo}};
    QStringList r;
    const auto v = [&](const char* nome, const QString& arquivo, const QString& sql, const QVariantMap& prm = {}) {
        r << QLatin1String(nome) + QLatin1Char('=') + valorSql(arquivo, sql, prm).toString();
    };
    v("recebidas", receber, QStringLiteral("SELECT COUNT(*) FROM CONTASRECEBIDAS"));
    // COALESCE turns the sum of no rows into 0, and the cast fixes two decimals, so the same
    // amount gives the same text each time.
    v("pago", receber, QStringLiteral("SELECT CAST(COALESCE(SUM(VLR_PAG), 0) AS NUMERIC(18,2)) FROM CONTASRECEBIDAS"));
    // Counts the title's rows whatever their balance, while the sum after it covers the balances
    // of all the customer's titles.
    v("abertas", receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_CLI = :c AND NRO_TIT = :t"), tit);
    v("saldo", receber, QStringLiteral("SELECT CAST(COALESCE(SUM(VLR_SALDO), 0) AS NUMERIC(18,2)) FROM CONTASARECEBER WHERE COD_CLI = :c"), cli);
    v("historico", app, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA"));
    v("entradas", app, QStringLiteral("SELECT CAST(COALESCE(SUM(VLR_ENT), 0) AS NUMERIC(18,2)) FROM HISTORICOCAIXA"));
    v("livro", QStringLiteral("CAIXAVKQ.VKQ"), QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA"));
    v("boletosPagos", receber, QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE DATAPAGAMENTO IS NOT NULL"));
    return r.join(QStringLiteral("; "));
}

QList<QVariantList> UmMes::recebidasDoBoleto(int codigoCliente, const QString& titulo)
{
    // Callers read the columns by position: 0 instalment, 1 amount paid, 2 day, 3 interest, 4
    // form. Ordered by instalment first, so once the three are paid the rows line up with the list
    // of instalments.
    return linhasSql(QStringLiteral("RECEBER.VKQ"),
                     QStringLiteral("SELECT NRO_PAR, VLR_PAG, DATA_PAG, VLR_JURO, FORMA_PAG FROM CONTASRECEBIDAS "
                                    "WHERE COD_CLI = :c AND NRO_TIT = :t ORDER BY NRO_PAR, ID_COD_REC"),
                     {{QStringLiteral("c"), codigoCliente}, {QStringLiteral("t"), titulo}});
}

void UmMes::passo4_Boletos(int codigoCliente)
{
    // The order is fixed: the return file needs the nosso números given at issue, and the
    // receiving window needs the third instalment still open after the return is settled.
    passo4_EmiteBoletos(codigoCliente);
    ASSERT_FALSE(HasFatalFailure());
    // Filled by passo4_EscreveRetorno and only read by the parts after it. It keeps the balances
    // as they were before any payment, which the tables no longer show once the instalments are
    // settled.
    RetornoDoBanco retorno;
    passo4_EscreveRetorno(codigoCliente, retorno);
    ASSERT_FALSE(HasFatalFailure());
    passo4_BaixaDoRetorno(codigoCliente, retorno);
    ASSERT_FALSE(HasFatalFailure());
    passo4_RecebimentoEExtrato(codigoCliente, retorno);
}

void UmMes::passo4_EmiteBoletos(int codigoCliente)
{
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const QVariantMap cli{{QStringLiteral("c"), codigoCliente}};

    // Asked for once and kept, because the query picks the latest title that is still open and its
    // answer can change when instalments are paid.
    const QString titulo = tituloDoBoleto(codigoCliente);
    ASSERT_FALSE(titulo.isEmpty()) << "customer " << codigoCliente << " has no open title";
    const auto parcelas = [&] { return parcelasDoBoleto(codigoCliente, titulo); };
    QList<Parcela> p = parcelas();
    ASSERT_EQ(p.size(), 3) << "title " << titulo.toStdString();
    // Instalments that already have a slip are left out of the selection, so the step also works
    // on a title whose slips were issued earlier, in part or in full.
    QList<int> semBoleto;
    for (const Parcela& x : p)
        if (x.nossoNumero.isEmpty()) semBoleto << x.numero;

    // The bank's settings as the slips read them.
    const auto config = [&](const char* chave) { return configBoleto(chave); };
    const QString convenio = config("BB_CODCONVBANCO"), carteira = config("BB_NCARTEIRA");
    // The covenant's length matters to the whole step: 7 digits and a key of 10 make the 17-digit
    // nosso número that the bar code is built on.
    ASSERT_EQ(convenio.size(), 7);
    const double jurosMes = config("BB_JA").toDouble();
    ASSERT_GT(jurosMes, 0);


    const QString pdfBoletos = QDir(pastaFotos()).filePath(QStringLiteral("mes4_boletos.pdf"));
    // An older PDF is removed first, so that finding the file later proves it was printed in this
    // run.
    QFile::remove(pdfBoletos);
    // Declared outside the window's function because it is used after the window closes, and then
    // only to explain a remittance file that cannot be found.
    QString arquivoRemessa;
    abreJanela(QStringLiteral("EmissodeBoletos1"), [&](QDialog& j) {
        // The bank chosen from the list under "Incluir".
        clica(j, QStringLiteral("btnIncluir"));
        auto* bancos = campo<QListWidget>(j, QStringLiteral("lstBancos"));
        ASSERT_NE(bancos, nullptr);
        ASSERT_TRUE(bancos->isVisible());
        QListWidgetItem* bb = nullptr;
        // The list is searched by caption, since the position of the bank depends on which banks
        // the settings enable.
        for (int i = 0; i < bancos->count(); ++i)
            if (bancos->item(i)->text().contains(QStringLiteral("Banco do Brasil"))) bb = bancos->item(i);
        ASSERT_NE(bb, nullptr) << "Banco do Brasil is not offered";
        foto(j, QStringLiteral("mes4_emissao_bancos"));
        QTest::mouseClick(bancos->viewport(), Qt::LeftButton, {}, bancos->visualItemRect(bb).center());
        auto* grade = campo<QTableWidget>(j, QStringLiteral("gridParcelas"));
        ASSERT_NE(grade, nullptr);
        // The grid of instalments being visible is the sign that the click on the list chose the
        // bank.
        ASSERT_TRUE(grade->isVisible()) << "the bank was not taken";
        if (!semBoleto.isEmpty()) {
            // The customer's instalments without a slip, by her code; only this title's marked.
            clica(j, QStringLiteral("chkCliente"));
            digita(j, QStringLiteral("edtCliente"), QString::number(codigoCliente));
            // The period filter is turned off if it is on, so that no range of dates keeps the
            // title's instalments out of the search.
            auto* porEmissao = campo<QCheckBox>(j, QStringLiteral("chkPeriodo"));
            if (porEmissao->isChecked()) clica(porEmissao);
            clica(j, QStringLiteral("btnSelect"));
            // All marks are cleared before the wanted rows are clicked: a click switches a row's
            // mark, so a row that was already marked would lose it.
            clica(j, QStringLiteral("btnNenhum"));
            const int cTitulo = coluna(grade, QString::fromUtf8("Título")), cParcela = coluna(grade, QStringLiteral("NP"));
            ASSERT_GE(cTitulo, 0);
            ASSERT_GE(cParcela, 0);
            int marcadas = 0;
            // A row is wanted when both the title and the instalment number fit; the customer may
            // have other open titles in the same grid.
            for (int r = 0; r < grade->rowCount(); ++r)
                if (grade->item(r, cTitulo)->text().trimmed() == titulo && semBoleto.contains(grade->item(r, cParcela)->text().toInt())) {
                    // Column 0 holds the mark. Its state is read back at once, so a click that
                    // missed the box shows up on its own row.
                    clicaCelula(grade, r, 0);
                    EXPECT_EQ(grade->item(r, 0)->checkState(), Qt::Checked);
                    ++marcadas;
                }
            // Fewer marks than missing slips means that the search did not list an instalment.
            EXPECT_EQ(marcadas, semBoleto.size());
            foto(j, QStringLiteral("mes4_emissao_selecao"));
            clica(j, QStringLiteral("btnGeraBoletos"));
        } else {
            // With every slip issued already there is nothing to generate, so the step goes
            // straight to the tab with the slips of the open remittance.
            mostraAba(j, QStringLiteral("Emitir remessa"));
        }
        auto* lista = campo<QTableWidget>(j, QStringLiteral("gridBoletos"));
        ASSERT_NE(lista, nullptr);
        ASSERT_TRUE(lista->isVisible());
        foto(j, QStringLiteral("mes4_emissao_remessa"));

        // Every slip of the open remittance printed, the preview kept as a PDF.
        esperaPreviaEmPdf(QStringLiteral("mes4_boletos_previa"), pdfBoletos);
        // The print button carries a menu; the entry is found by its exact text and triggered as
        // an action, with no need to open the menu on the screen.
        auto* imprimir = campo<QPushButton>(j, QStringLiteral("btnImprimir"));
        ASSERT_NE(imprimir, nullptr);
        ASSERT_NE(imprimir->menu(), nullptr);
        QAction* todos = nullptr;
        for (QAction* a : imprimir->menu()->actions())
            if (a->text() == QStringLiteral("Imprimir - todos os boletos")) todos = a;
        ASSERT_NE(todos, nullptr);
        todos->trigger();

        // The day's remittance file.
        arquivoRemessa = campo<QLabel>(j, QStringLiteral("lblPath"))->text();
        // Both answers are prepared in the order the export asks for them: the question first,
        // then the message that it is done.
        dialogs.expect(QStringLiteral("Exportar arquivo de remessa ?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QStringLiteral("Exportação de remessa concluida.")).click(QStringLiteral("Fechar"));
        clica(j, QStringLiteral("btnGerarRemessa"));
        foto(j, QStringLiteral("mes4_remessa_exportada"));
        clica(j, QStringLiteral("btnVoltar1"));
    });
    // An ASSERT inside the window's function leaves only that function, so the failure has to be
    // checked again here before the step goes on.
    ASSERT_FALSE(HasFatalFailure());

    // Each instalment has its slip now, with the bank's nosso número: the covenant and the
    // instalment's key in 17 digits.
    p = parcelas();
    ASSERT_EQ(p.size(), 3);
    for (const Parcela& x : p) {
        ASSERT_FALSE(x.nossoNumero.isEmpty()) << "instalment " << x.numero << " has no slip";
        // With covenant 1234567 and key 42 the number is 1234567 followed by 0000000042, so each
        // slip can be traced back to its instalment's key.
        EXPECT_EQ(x.nossoNumero, convenio + QStringLiteral("%1").arg(x.chave, 10, 10, QLatin1Char('0'))) << x.numero;
    }

    // --- the slips' PDF: typeable line and bar code by FEBRABAN's rules ------------------------
    ASSERT_TRUE(QFile::exists(pdfBoletos));
    // One list of texts for each page, so that a slip's date and value are looked for on its own
    // page and not somewhere in the document.
    const QList<QStringList> paginas = pdfPages(pdfBoletos);
    for (const Parcela& x : p) {
        // The expected code comes from the stored due date and balance and from the rules above,
        // not from the slip row, so a wrong code that was both stored and printed would still be
        // found.
        const QString cb = codigoDeBarras(x.nossoNumero, carteira, x.vencimento, centavos(x.saldo));
        const QString linha = linhaDigitavel(cb);
        int pagina = -1;
        // Pages count from 1 for the bar reader, while the list counts from 0; -1 stays when no
        // page has the line.
        for (int i = 0; i < paginas.size(); ++i)
            if (paginas[i].join(QLatin1Char('\n')).contains(linha)) pagina = i + 1;
        ASSERT_GT(pagina, 0) << "no page with the line " << linha.toStdString() << " of instalment " << x.numero << "\n"
                             << pdfText(pdfBoletos).toStdString();
        const QString texto = paginas[pagina - 1].join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(x.vencimento.toString(QStringLiteral("dd/MM/yyyy")))) << x.numero;
        EXPECT_TRUE(texto.contains(reais(x.saldo))) << x.numero;
        // The bars are read back from the page itself: the typeable line can be right in text
        // while the bars beside it encode something else.
        EXPECT_EQ(vk::test::leCodigoDaPagina(pdfBoletos, pagina).digitos, cb) << "the printed bars of instalment " << x.numero;
        // What the slip row keeps is what was printed.
        const auto b = linhasSql(receber, QStringLiteral("SELECT CODBARRAS, LINHADIGITAVEL FROM BOLETOS WHERE CHAVEBOLETO = :k AND NRO_BANCO = 1"),
                                 {{QStringLiteral("k"), x.chave}});
        ASSERT_EQ(b.size(), 1);
        EXPECT_EQ(b[0][0].toString().trimmed(), cb);
        // Only the digits are compared, so the row may keep the line with or without its dots and
        // blanks.
        EXPECT_EQ(QString(b[0][1].toString()).remove(QRegularExpression(QStringLiteral("\\D"))), QString(linha).remove(QRegularExpression(QStringLiteral("\\D"))));
    }

    // --- the remittance: every record at the positions of the bank's public CNAB 240 layout ------
    const cnab::Layout remessa = cnab::leLayout(QStringLiteral("bb-cnab240/cobranca.yml"), "remessa");
    ASSERT_FALSE(remessa.empty());
    // The export is found through the account of the first instalment's slip. It is read after the
    // file was written, so it shows the remittance's state after the export.
    const auto exportacao = linhasSql(receber, QStringLiteral("SELECT E.PATHARQDESTINO, E.REMESSA_ATIVA, E.QTDBOLETOS, E.NRO_REMESSA FROM EXPORTACAO E "
                                                              "WHERE E.CHAVECONTACORRENTE = (SELECT FIRST 1 B.CHAVECONTACORRENTE FROM BOLETOS B "
                                                              "WHERE B.CHAVEBOLETO = :k AND B.NRO_BANCO = 1)"),
                                      {{QStringLiteral("k"), p[0].chave}});
    ASSERT_EQ(exportacao.size(), 1);
    QString caminho = exportacao[0][0].toString().trimmed();
    // A stored path that does not exist as written is tried again through localPath, and the
    // assertion after it shows both the stored path and the one the window displayed.
    if (!QFile::exists(caminho)) caminho = vk::os::localPath(caminho);
    ASSERT_TRUE(QFile::exists(caminho)) << exportacao[0][0].toString().toStdString() << " / " << arquivoRemessa.toStdString();
    EXPECT_TRUE(caminho.startsWith(QDir::toNativeSeparators(config("BB_DAR")))) << caminho.toStdString();
    QFile fr(caminho);
    ASSERT_TRUE(fr.open(QIODevice::ReadOnly));
    const QByteArray bruto = fr.readAll();
    EXPECT_TRUE(bruto.endsWith("\r\n"));
    // Latin-1 gives one character for each byte, so the positions of the layout are also character
    // indexes, even with accented names in the record.
    QStringList linhas = QString::fromLatin1(bruto).split(QStringLiteral("\r\n"));
    // The last record ends in a line break too, which leaves an empty piece after the split; kept,
    // it would fail the length check and spoil the counts.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    ASSERT_GE(linhas.size(), 5);
    // Checked before any field is read: one missing character would move all the fields after it
    // and blur the failures that follow.
    for (int i = 0; i < linhas.size(); ++i) ASSERT_EQ(linhas[i].size(), 240) << "line " << i + 1;
    const QString cnpj = QString(QLatin1String(kCnpj)).remove(QRegularExpression(QStringLiteral("\\D")));
    {
        const auto& h = remessa.at(QStringLiteral("header_arquivo"));
        const QString l = linhas.first();
        EXPECT_EQ(campoDe(l, h, QStringLiteral("codigo_banco")), QStringLiteral("001"));
        EXPECT_EQ(campoDe(l, h, QStringLiteral("tipo_registro")), QStringLiteral("0"));
        EXPECT_EQ(campoDe(l, h, QStringLiteral("tipo_inscricao_empresa")), QStringLiteral("2"));
        EXPECT_EQ(campoDe(l, h, QStringLiteral("numero_inscricao_empresa")), cnpj);
        // The covenant has 7 digits and is expected here on 9 places, so 1234567 reads 001234567.
        EXPECT_EQ(campoDe(l, h, QStringLiteral("numero_convenio")), QStringLiteral("00") + convenio);
        EXPECT_EQ(campoDe(l, h, QStringLiteral("numero_carteira_cobranca")), carteira);
        EXPECT_EQ(campoDe(l, h, QStringLiteral("variacao_carteira_cobranca")), config("BB_VARIACAO_CRT"));
        // The agency 3064-3 is written as 03064 and the digit 3 in the field after it; joined they
        // read 030643. The account 12345-5 follows the same pattern with 12 places and its digit.
        EXPECT_EQ(campoDe(l, h, QStringLiteral("agencia_mantenedora_conta")) + campoDe(l, h, QStringLiteral("digito_verificador_agencia")),
                  QStringLiteral("030643"));
        EXPECT_EQ(campoDe(l, h, QStringLiteral("numero_conta_corrente")) + campoDe(l, h, QStringLiteral("digito_verificador_conta")),
                  QStringLiteral("0000000123455"));
        // 1 marks a file from the shop to the bank; the return file written later in this step
        // carries 2 in the same field.
        EXPECT_EQ(campoDe(l, h, QStringLiteral("codigo_remessa_retorno")), QStringLiteral("1"));
        EXPECT_EQ(campoDe(l, h, QStringLiteral("data_geracao_arquivo")), ddmmaaaa(QDate::currentDate()));
        // The number in the file has to be the one the export row keeps, whatever number the
        // earlier remittances left it at.
        EXPECT_EQ(campoDe(l, h, QStringLiteral("numero_sequencial_arquivo")).toInt(), exportacao[0][3].toInt());
        const auto& hl = remessa.at(QStringLiteral("header_lote"));
        EXPECT_EQ(campoDe(linhas[1], hl, QStringLiteral("tipo_registro")), QStringLiteral("1"));
        EXPECT_EQ(campoDe(linhas[1], hl, QStringLiteral("tipo_operacao")), QStringLiteral("R"));
        // The batch header has one place more for the CNPJ than the file header, hence the extra
        // zero in front of the 14 digits.
        EXPECT_EQ(campoDe(linhas[1], hl, QStringLiteral("numero_inscricao_empresa")), QStringLiteral("0") + cnpj);
        const auto& tl = remessa.at(QStringLiteral("trailer_lote"));
        const QString t5 = linhas[linhas.size() - 2];
        EXPECT_EQ(campoDe(t5, tl, QStringLiteral("tipo_registro")), QStringLiteral("5"));
        // The batch counts its own header and trailer but not those of the file. Three slips of
        // two segments make 10 lines in the file, 8 of them in the batch.
        EXPECT_EQ(campoDe(t5, tl, QStringLiteral("quantidade_registros_lote")).toInt(), linhas.size() - 2);
        const auto& ta = remessa.at(QStringLiteral("trailer_arquivo"));
        EXPECT_EQ(campoDe(linhas.last(), ta, QStringLiteral("tipo_registro")), QStringLiteral("9"));
        EXPECT_EQ(campoDe(linhas.last(), ta, QStringLiteral("quantidade_lotes_arquivo")).toInt(), 1);
        // The file's trailer counts every line, its own included, so 10 in the same example.
        EXPECT_EQ(campoDe(linhas.last(), ta, QStringLiteral("quantidade_registros_arquivo")).toInt(), linhas.size());
    }
    const auto& segP = remessa.at(QStringLiteral("segmento_p"));
    const auto& segQ = remessa.at(QStringLiteral("segmento_q"));
    const auto doc = linhasSql(receber, QStringLiteral("SELECT CPF, CNPJ, NOME, CEP FROM CLIENTES WHERE CODIGO = :c"), cli);
    ASSERT_EQ(doc.size(), 1);
    QString docCliente = doc[0][0].toString().trimmed();
    // Judged by the digits alone: a CPF field that holds only the dots and dash of a mask counts
    // as empty, and the CNPJ is taken in its place.
    if (QString(docCliente).remove(QRegularExpression(QStringLiteral("\\D"))).isEmpty()) docCliente = doc[0][1].toString().trimmed();
    docCliente.remove(QRegularExpression(QStringLiteral("\\D")));
    // The last record number seen. Each slip's segment P has to carry a higher one than the slip
    // before, which also requires the slips to be in instalment order.
    int registro = 0;
    for (const Parcela& x : p) {
        SCOPED_TRACE(x.numero);
        int i = -1;
        // The search leaves out the two headers and the two trailers. A segment P found here is
        // therefore followed by at least one more line, which is read below as its segment Q.
        for (int k = 2; k < linhas.size() - 2; ++k)
            if (campoDe(linhas[k], segP, QStringLiteral("codigo_segmento")) == QLatin1String("P") &&
                campoDe(linhas[k], segP, QStringLiteral("identificacao_titulo")).trimmed() == x.nossoNumero)
                i = k;
        ASSERT_GT(i, 0) << "no segment P of nosso número " << x.nossoNumero.toStdString();
        const QString l = linhas[i];
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("codigo_banco")), QStringLiteral("001"));
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("tipo_registro")), QStringLiteral("3"));
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("codigo_movimento_remessa")), QStringLiteral("01"));
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("agencia_conta")) + campoDe(l, segP, QStringLiteral("verificador_agencia")), QStringLiteral("030643"));
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("numero_conta")) + campoDe(l, segP, QStringLiteral("verificador_conta")), QStringLiteral("0000000123455"));
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("data_vencimento")), ddmmaaaa(x.vencimento));
        // Compared as whole centavos, so a balance of 100,00 is 10000 on both sides and no decimal
        // rounding comes in.
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("valor_nominal")).toLongLong(), centavos(x.saldo));
        // Interest as the monthly rate (code 2) the settings hold.
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("codigo_juros_mora")), QStringLiteral("2"));
        // The rate has two implied decimals: 3.00 per month is written as 300.
        EXPECT_EQ(campoDe(l, segP, QStringLiteral("juros_mora_dia")).toLongLong(), qRound64(jurosMes * 100));
        EXPECT_GT(campoDe(l, segP, QStringLiteral("numero_registro")).toInt(), registro);
        registro = campoDe(l, segP, QStringLiteral("numero_registro")).toInt();
        // The payer follows in segment Q.
        const QString q = linhas[i + 1];
        ASSERT_EQ(campoDe(q, segQ, QStringLiteral("codigo_segmento")), QStringLiteral("Q"));
        // 11 digits are a person's CPF, type 1; otherwise the document is taken as a company's
        // CNPJ, type 2.
        EXPECT_EQ(campoDe(q, segQ, QStringLiteral("tipo_inscricao")), docCliente.size() == 11 ? QStringLiteral("1") : QStringLiteral("2"));
        // Both kinds share a field of 15 places: a CPF gets four leading zeros and a CNPJ one.
        EXPECT_EQ(campoDe(q, segQ, QStringLiteral("numero_inscricao")), docCliente.rightJustified(15, QLatin1Char('0')));
        // The test is that the stored name starts with the field and not the reverse, because a
        // long name is cut at the field's width.
        EXPECT_TRUE(doc[0][2].toString().trimmed().startsWith(campoDe(q, segQ, QStringLiteral("nome")).trimmed())) << q.toStdString();
        // The postal code is split over two fields; joined they have to equal its digits, so
        // 98700-000 reads 98700 and 000.
        EXPECT_EQ(campoDe(q, segQ, QStringLiteral("cep")) + campoDe(q, segQ, QStringLiteral("sufixo_cep")),
                  doc[0][3].toString().remove(QRegularExpression(QStringLiteral("\\D"))));
    }
    EXPECT_NE(exportacao[0][1].toString().trimmed(), QStringLiteral("S")) << "the remittance stayed open after its file";
}

void UmMes::passo4_EscreveRetorno(int codigoCliente, RetornoDoBanco& retornoDoBanco)
{
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const QVariantMap cli{{QStringLiteral("c"), codigoCliente}};
    // Issuing slips pays nothing, so this finds the title whose slips were just issued. It is
    // looked up again here so that this part can also be run by itself on slips that exist.
    const QString titulo = tituloDoBoleto(codigoCliente);
    ASSERT_FALSE(titulo.isEmpty()) << "customer " << codigoCliente << " has no open title";
    const QList<Parcela> p = parcelasDoBoleto(codigoCliente, titulo);
    ASSERT_EQ(p.size(), 3) << "title " << titulo.toStdString();
    // The nosso número is what ties a record of the return to an instalment, so without one the
    // file could not be written.
    for (const Parcela& x : p) ASSERT_FALSE(x.nossoNumero.isEmpty()) << "instalment " << x.numero << " has no slip";
    const double jurosMes = configBoleto("BB_JA").toDouble(), multaBoleto = configBoleto("BB_MA").toDouble();
    ASSERT_GT(jurosMes, 0);
    const QString cnpj = QString(QLatin1String(kCnpj)).remove(QRegularExpression(QStringLiteral("\\D")));
    const auto doc = linhasSql(receber, QStringLiteral("SELECT CPF, CNPJ, NOME, CEP FROM CLIENTES WHERE CODIGO = :c"), cli);
    ASSERT_EQ(doc.size(), 1);
    QString docCliente = doc[0][0].toString().trimmed();
    if (QString(docCliente).remove(QRegularExpression(QStringLiteral("\\D"))).isEmpty()) docCliente = doc[0][1].toString().trimmed();
    docCliente.remove(QRegularExpression(QStringLiteral("\\D")));

    // --- the return file: the first two slips paid (the second five days late, with the fine and
    // the month's interest by the day), the third's entry rejected ------------------------------
    const cnab::Layout retorno = cnab::leLayout(QStringLiteral("bb-cnab240/cobranca.yml"), "retorno");
    ASSERT_FALSE(retorno.empty());
    const QDate pago1 = p[0].vencimento, pago2 = p[1].vencimento.addDays(5);
    // A percentage times the balance is already in centavos, so rounding and then dividing by 100
    // gives reais. For 100,00 with a fine of 2% and 3% a month, five days late: 200 centavos of
    // fine and 100 x 3 / 30 x 5 = 50 of interest, 2,50 in all.
    const double encargos2 = std::round(p[1].saldo * multaBoleto) / 100.0 + std::round(p[1].saldo * jurosMes / 30.0 * 5) / 100.0;
    ASSERT_GT(encargos2, 0);
    // Rounded again after the sum, so the amount written to the file and the one expected in the
    // receipt are the same number of centavos: 102,50 in that example.
    const double valorPago2 = std::round((p[1].saldo + encargos2) * 100) / 100.0;
    QStringList ret;
    // The shop's agency and account go into each segment T the same way. They repeat what
    // configuraBanco typed, and have to change with it.
    const auto agencia = [](Registro& r) -> Registro& {
        return r.poe(QStringLiteral("agencia_mantenedora_conta"), QStringLiteral("03064"))
            .poe(QStringLiteral("verificador_agencia_mantenedora"), QStringLiteral("3"))
            .poe(QStringLiteral("numero_conta"), QStringLiteral("12345"))
            .poe(QStringLiteral("verificador_conta"), QStringLiteral("5"));
    };
    {
        // The records are built in the order they stand in the file, because the counts in the
        // trailers are taken from the lines gathered so far.
        Registro h(retorno.at(QStringLiteral("header_arquivo")));
        h.poe(QStringLiteral("codigo_banco"), 1)
            .poe(QStringLiteral("lote_servico"), 0)
            .poe(QStringLiteral("tipo_registro"), 0)
            .poe(QStringLiteral("tipo_inscricao_empresa"), 2)
            .poe(QStringLiteral("numero_inscricao_empresa"), cnpj)
            .poe(QStringLiteral("nome_empresa"), QStringLiteral("MERCADO PRIMEIRO DIA LTDA"))
            .poe(QStringLiteral("nome_banco"), QStringLiteral("BANCO DO BRASIL S.A."))
            .poe(QStringLiteral("codigo_remessa_retorno"), 2)
            // Written by the bank after the last payment it tells of.
            .poe(QStringLiteral("data_geracao_arquivo"), ddmmaaaa(std::max(QDate::currentDate(), pago2)))
            .poe(QStringLiteral("numero_sequencial_arquivo"), 1)
            .poe(QStringLiteral("versao_layout_arquivo"), QStringLiteral("084"));
        ret << h.linha();
        // One batch holds all the slips, so the batch number is 1 in its header, its segments and
        // its trailer.
        Registro hl(retorno.at(QStringLiteral("header_lote")));
        hl.poe(QStringLiteral("codigo_banco"), 1).poe(QStringLiteral("lote_servico"), 1).poe(QStringLiteral("tipo_registro"), 1);
        hl.poe(QStringLiteral("tipo_operacao"), QStringLiteral("T")).poe(QStringLiteral("tipo_servico"), 1);
        hl.poe(QStringLiteral("versao_layout_lote"), QStringLiteral("043")).poe(QStringLiteral("numero_inscricao_empresa"), cnpj);
        ret << hl.linha();
    }
    struct Evento {
        int movimento;
        QDate data;
        double pago, encargos;
        QString motivo;
    };
    // In instalment order, as p is: the first is paid on its due date with no charges, the second
    // late with them, and the third has no money, only a reason. The loop below uses the same
    // index for both lists.
    const Evento eventos[3] = {{6, pago1, p[0].saldo, 0, QString()}, {6, pago2, valorPago2, encargos2, QString()}, {3, QDate::currentDate(), 0, 0, QStringLiteral("16")}};
    // Numbers the segments within the batch, T and U counted one after the other, so the three
    // slips take 1 to 6.
    int numero = 0;
    // Each slip takes two records: T tells which slip it is and whose, U tells the amounts and
    // dates. Both carry the same movement, and U has to follow its T.
    for (int k = 0; k < 3; ++k) {
        const Evento& e = eventos[k];
        Registro t(retorno.at(QStringLiteral("segmento_t")));
        t.poe(QStringLiteral("codigo_banco"), 1).poe(QStringLiteral("lote_servico"), 1).poe(QStringLiteral("tipo_registro"), 3);
        t.poe(QStringLiteral("numero_registro"), ++numero).poe(QStringLiteral("codigo_segmento"), QStringLiteral("T"));
        t.poe(QStringLiteral("codigo_movimento"), e.movimento);
        agencia(t);
        t.poe(QStringLiteral("identificacao_titulo"), p[k].nossoNumero).poe(QStringLiteral("codigo_carteira"), 7);
        // Cut to 15 characters, and the customer's name below to 40, so that a long text does not
        // trip the width check in Registro.
        t.poe(QStringLiteral("numero_documento_cobranca"), titulo.left(15));
        t.poe(QStringLiteral("data_vencimento"), ddmmaaaa(p[k].vencimento)).poe(QStringLiteral("valor_nominal"), centavos(p[k].saldo));
        t.poe(QStringLiteral("numero_banco"), 1).poe(QStringLiteral("agencia_cobradora_recebedora"), QStringLiteral("03064"));
        t.poe(QStringLiteral("codigo_moeda"), 9).poe(QStringLiteral("tipo_inscricao"), docCliente.size() == 11 ? 1 : 2);
        t.poe(QStringLiteral("numero_inscricao"), docCliente).poe(QStringLiteral("nome"), doc[0][2].toString().trimmed().left(40));
        // Left at the record's initial content for the paid slips, which have no reason to give.
        if (!e.motivo.isEmpty()) t.poe(QStringLiteral("identificacao_rejeicoes"), e.motivo);
        ret << t.linha();
        Registro u(retorno.at(QStringLiteral("segmento_u")));
        u.poe(QStringLiteral("codigo_banco"), 1).poe(QStringLiteral("lote_servico"), 1).poe(QStringLiteral("tipo_registro"), 3);
        u.poe(QStringLiteral("numero_registro"), ++numero).poe(QStringLiteral("codigo_segmento"), QStringLiteral("U"));
        u.poe(QStringLiteral("codigo_movimento"), e.movimento);
        u.poe(QStringLiteral("juros_multa_encargos"), qRound64(e.encargos * 100));
        // The paid amount already contains the charges. The net value is the same, as this file
        // has no discount or fee to take off.
        u.poe(QStringLiteral("valor_pago"), qRound64(e.pago * 100)).poe(QStringLiteral("valor_liquido"), qRound64(e.pago * 100));
        u.poe(QStringLiteral("data_ocorrencia"), ddmmaaaa(e.data));
        // The credit comes a day after the payment; a rejected slip has none, and its field keeps
        // the initial content.
        if (e.pago > 0) u.poe(QStringLiteral("data_efetivacao_credito"), ddmmaaaa(e.data.addDays(1)));
        ret << u.linha();
    }
    {
        Registro tl(retorno.at(QStringLiteral("trailer_lote")));
        tl.poe(QStringLiteral("codigo_banco"), 1).poe(QStringLiteral("lote_servico"), 1).poe(QStringLiteral("tipo_registro"), 5);
        // At this point the list has the file header, the batch header and 6 segments, 8 lines.
        // The batch does not count the file header but counts this trailer, which is not in the
        // list yet, so the size is already the right number.
        tl.poe(QStringLiteral("quantidade_registros_lote"), int(ret.size()));
        ret << tl.linha();
        Registro ta(retorno.at(QStringLiteral("trailer_arquivo")));
        ta.poe(QStringLiteral("codigo_banco"), 1).poe(QStringLiteral("lote_servico"), QStringLiteral("9999")).poe(QStringLiteral("tipo_registro"), 9);
        // Now the list has 9 lines with the batch trailer, and one is added for this record
        // itself: 10 lines in the file.
        ta.poe(QStringLiteral("quantidade_lotes_arquivo"), 1).poe(QStringLiteral("quantidade_registros_arquivo"), int(ret.size()) + 1);
        ret << ta.linha();
    }
    // The name carries the day and month, so on 5 March it is IEDCBR0503.ret; a second run on the
    // same day writes over the same file.
    const QString arquivoRetorno = QDir(folder()).filePath(QStringLiteral("IEDCBR%1.ret").arg(QDate::currentDate().toString(QStringLiteral("ddMM"))));
    {
        QFile f(arquivoRetorno);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Latin-1 keeps one byte for each position of the layout. The file is closed at the end of
        // this block, before the window reads it.
        f.write(ret.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    retornoDoBanco.arquivo = arquivoRetorno;
    retornoDoBanco.titulo = titulo;
    retornoDoBanco.nomeCliente = doc[0][2].toString().trimmed();
    retornoDoBanco.parcelas = p;
    // What the file says about each slip is copied beside the instalment it concerns, so the parts
    // that read and settle it compare with these values and not with the file.
    for (int k = 0; k < 3; ++k) {
        Parcela& x = retornoDoBanco.parcelas[k];
        x.movimento = eventos[k].movimento;
        x.data = eventos[k].data;
        x.pago = eventos[k].pago;
        x.encargos = eventos[k].encargos;
        x.motivo = eventos[k].motivo;
    }
}
void UmMes::passo4_LeRetorno(int codigoCliente, const RetornoDoBanco& retorno, const QString& foto_, const QString& contagem,
                             const QStringList& baixas, const std::function<void()>& aposBaixa)
{
    const QList<Parcela>& p = retorno.parcelas;
    // The rows, the expected states and the instalments are all matched by index below, so the
    // caller passes three states in instalment order.
    ASSERT_EQ(p.size(), 3);
    abreJanela(QStringLiteral("LeituradoArquivodeRetorno1"), [&](QDialog& j) {
        // The file chooser opens from the button clicked below, so its handler has to be in place
        // first.
        esperaJanela(QStringLiteral("Localizar arquivo de retorno"), [&](QDialog& escolha) {
            auto* nome = escolha.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            digita(nome, retorno.arquivo, Qt::Key_Return);
        });
        clica(j, QStringLiteral("btnExecut"));
        auto* grade = campo<QTableWidget>(j, QStringLiteral("Grid"));
        ASSERT_NE(grade, nullptr);
        // One row for each slip, although the file has two records for each: the window has to
        // join the T and the U.
        ASSERT_EQ(grade->rowCount(), 3);
        const int cNosso = coluna(grade, QStringLiteral("Nosso Numero")), cCliente = coluna(grade, QStringLiteral("Código"));
        const int cOcor = coluna(grade, QStringLiteral("Cod.Ocor.")), cPago = coluna(grade, QStringLiteral("Valor Pago"));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(grade->item(k, cNosso)->text(), p[k].nossoNumero);
            EXPECT_EQ(grade->item(k, cCliente)->text().toInt(), codigoCliente);
            EXPECT_EQ(grade->item(k, cOcor)->text().toInt(), p[k].movimento);
            // The rejected slip was written with no amount, so its row has to show 0,00.
            EXPECT_EQ(grade->item(k, cPago)->text(), reais(p[k].pago));
        }
        foto(j, foto_);
        // The question, the count and the report come one after the other from the single click on
        // the settle button, so all three are prepared before it.
        dialogs.expect(QStringLiteral("Confirma baixa de títulos ?")).click(QStringLiteral("Confirma"));
        dialogs.expect(contagem).click(QStringLiteral("Fechar"));
        esperaJanela(QString(), [&](QDialog& relatorio) {
            foto(relatorio, foto_ + QStringLiteral("_relatorio"));
            clica(relatorio, QStringLiteral("btnFechar"));
        });
        clica(j, QStringLiteral("btnBaixa"));
        // Called before anything else is looked at, so a caller can act at the moment the
        // settlement has returned and the window is still open.
        if (aposBaixa) aposBaixa();
        foto(j, foto_ + QStringLiteral("_baixado"));
        const int cBaixa = coluna(grade, QStringLiteral("Baixa"));
        // The states are read from the same grid after the settlement, which is expected to update
        // its rows in place.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(grade->item(k, cBaixa)->text(), baixas[k]) << "row " << k;
        clica(j, QStringLiteral("btnVoltar"));
    });
}

void UmMes::passo4_BaixaDoRetorno(int codigoCliente, const RetornoDoBanco& retorno)
{
    const QString& titulo = retorno.titulo;
    const QList<Parcela>& p = retorno.parcelas;
    ASSERT_EQ(p.size(), 3);
    const Parcela &paga1 = p[0], &paga2 = p[1];

    // What a settlement leaves: receipts, open balances, desk entries and cash-book postings.
    const auto rastro = [&] { return rastroDoRetorno(codigoCliente, titulo); };
    const auto recebidas = [&] { return recebidasDoBoleto(codigoCliente, titulo); };
    // Taken before the file is read, to show below that the settlement did leave something behind.
    const QString antes = rastro();
    // The counts of receipts further down start from zero, so the title must not have been paid in
    // any part before.
    ASSERT_TRUE(recebidas().isEmpty());

    // The return read and settled through its window, then its report.
    passo4_LeRetorno(codigoCliente, retorno, QStringLiteral("mes4_retorno"), QStringLiteral("Foram baixados 2 títulos"),
                     {QStringLiteral("Total"), QStringLiteral("Total"), QStringLiteral("Nao")});
    ASSERT_FALSE(HasFatalFailure());
    const auto r1 = recebidas();
    // Two receipts and not three: the rejected slip must not leave one.
    ASSERT_EQ(r1.size(), 2);
    EXPECT_EQ(r1[0][0].toInt(), paga1.numero);
    EXPECT_NEAR(r1[0][1].toDouble(), paga1.saldo, 0.001);
    EXPECT_EQ(r1[0][2].toDate(), paga1.data);
    EXPECT_EQ(r1[1][0].toInt(), paga2.numero);
    EXPECT_NEAR(r1[1][1].toDouble(), paga2.pago, 0.001);
    EXPECT_EQ(r1[1][2].toDate(), paga2.data);
    // The charges are not a separate amount in the file's total: a payment of 102,50 on a balance
    // of 100,00 has to leave 2,50 as charges.
    EXPECT_NEAR(r1[1][1].toDouble() - paga2.saldo, paga2.encargos, 0.001) << "the interest and fine the bank collected";
    const auto abertas = parcelasDoBoleto(codigoCliente, titulo);
    ASSERT_EQ(abertas.size(), 1) << "the rejected slip's instalment stays open, the paid ones are settled";
    EXPECT_EQ(abertas[0].numero, p[2].numero);
    EXPECT_NEAR(abertas[0].saldo, p[2].saldo, 0.001);
    const QString depois = rastro();
    // Without this the comparison after the second reading would prove little, as a trace that
    // never moves is also equal to itself.
    EXPECT_NE(depois, antes);

    // The same file read again: both payments shown as settled before, nothing written.
    passo4_LeRetorno(codigoCliente, retorno, QStringLiteral("mes4_retorno_de_novo"), QStringLiteral("Nenhum título localizado para baixar."),
                     {QStringLiteral("Ja baixado"), QStringLiteral("Ja baixado"), QStringLiteral("Nao")});
    ASSERT_FALSE(HasFatalFailure());
    // The whole trace is compared, so a second desk entry or cash-book posting would show even if
    // the receipts had not doubled.
    EXPECT_EQ(rastro(), depois) << "a payment was settled twice";
    EXPECT_EQ(recebidas().size(), 2);
}

void UmMes::passo4_RecebimentoEExtrato(int codigoCliente, const RetornoDoBanco& retorno)
{
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString& titulo = retorno.titulo;
    const QList<Parcela>& p = retorno.parcelas;
    ASSERT_EQ(p.size(), 3);
    // Only used when the instalment has no daily rate of its own.
    const double jurosMes = configBoleto("BB_JA").toDouble();
    const auto rastro = [&] { return rastroDoRetorno(codigoCliente, titulo); };
    const auto recebidas = [&] { return recebidasDoBoleto(codigoCliente, titulo); };
    const auto parcelas = [&] { return parcelasDoBoleto(codigoCliente, titulo); };

    // --- the third instalment paid at the receiving window, ten days late, with the fine of the
    // receivables settings and the slip's interest by the day -----------------------------------
    abreJanela(QStringLiteral("ConfiguracoesGerais1"), [&](QDialog& j) {
        // The fine typed here is the one the receiving window applies. It is a setting apart from
        // the slip's own fine, so it has to be stored before that window opens.
        mostraAba(j, QStringLiteral("Contas a receber"));
        ASSERT_FALSE(HasFatalFailure());
        auto* multa = campo<QCheckBox>(j, QStringLiteral("chkMulta"));
        ASSERT_NE(multa, nullptr);
        // A click switches the box, so it is clicked only when it is off.
        if (!multa->isChecked()) clica(multa);
        digita(j, QStringLiteral("edtMulta"), QStringLiteral("2"));
        foto(j, QStringLiteral("mes4_configuracao_multa"));
        dialogs.expect(QStringLiteral("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnOk"));
    });
    ASSERT_FALSE(HasFatalFailure());
    // Read back from the table, so the expected amounts below rest on what was stored and not on
    // what was typed.
    const double multaPct = valorSql(app, QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'EDTMULTA'")).toString().toDouble();
    ASSERT_EQ(multaPct, 2.0);
    const Parcela& terceira = p[2];
    const QDate pagoJanela = terceira.vencimento.addDays(10);
    const double taxaDia = valorSql(receber, QStringLiteral("SELECT TAX_JDIA FROM CONTASARECEBER WHERE COD_BARRAS = :k"), {{QStringLiteral("k"), terceira.chave}})
                               .toDouble();
    // The instalment's own daily rate, else the slip's monthly interest by the day.
    const double taxa = taxaDia > 0 ? taxaDia : jurosMes / 30.0;
    // Four decimals, as the rate is typed in the window: 3 / 30 gives 0,1000.
    const QString taxaTexto = QString::number(taxa, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(','));
    const double multaJanela = std::round(terceira.saldo * multaPct) / 100.0;
    // The rate goes through its four-decimal text first, so that the expected interest uses the
    // same rounded rate as the window. For 100,00 at 0,1000 a day, ten days give 100 x 0.1 x 10 =
    // 100 centavos, 1,00.
    const double jurosJanela = std::round(terceira.saldo * QString::number(taxa, 'f', 4).toDouble() * 10) / 100.0;
    // In the same example, a fine of 2% adds 2,00, and the amount due is 103,00.
    const double devido = std::round((terceira.saldo + multaJanela + jurosJanela) * 100) / 100.0;
    // Kept for the message of the desk check below, where it shows what else moved if the amounts
    // differ.
    const QString antesJanela = rastro();
    // The desk may already hold the income of earlier steps, so the check after the payment is on
    // the difference and not on the total.
    const double caixaAntes = valorSql(app, QStringLiteral("SELECT COALESCE(VLR_ENT, 0) FROM MOVCAIXA WHERE NRO_CAI = :c"), {{QStringLiteral("c"), numeroCaixa}}).toDouble();
    abreJanela(QStringLiteral("Recebimentos1"), [&](QDialog& j) {
        digita(j, QStringLiteral("edtCodCli"), QString::number(codigoCliente));
        auto* grade = campo<QTableWidget>(j, QStringLiteral("gridParcelas"));
        ASSERT_NE(grade, nullptr);
        const int cTit = coluna(grade, QStringLiteral("Título")), cPar = coluna(grade, QStringLiteral("Nº Parcela"));
        int linha = -1;
        // Found by title and number together, since the customer's other titles can have a third
        // instalment as well.
        for (int r = 0; r < grade->rowCount(); ++r)
            if (grade->item(r, cTit)->text().trimmed() == titulo && grade->item(r, cPar)->text().toInt() == terceira.numero) linha = r;
        ASSERT_GE(linha, 0) << "the third instalment is not listed";
        clicaCelula(grade, linha, cTit);
        auto* data = campo<QDateEdit>(j, QStringLiteral("edtData"));
        ASSERT_NE(data, nullptr);
        // The day the customer came, typed section by section as the clerk tabs into the date.
        QApplication::setActiveWindow(&j);
        data->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(data, pagoJanela.toString(QStringLiteral("ddMMyyyy")));
        // Leaving the field ends the typing; the date is read back before the amount is checked,
        // because the days of delay depend on it.
        QTest::keyClick(data, Qt::Key_Tab);
        EXPECT_EQ(data->date(), pagoJanela);
        // The rate is typed only if the instalment was stored without one; otherwise the window is
        // left to use the instalment's own.
        if (taxaDia <= 0) digita(j, QStringLiteral("edtjuro"), taxaTexto);
        // The window has to reach the amount by itself: it is compared here and not typed, and
        // confirming then receives it.
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtPago"))->text(), reais(devido));
        digita(j, QStringLiteral("edtHis"), QStringLiteral("Parcela paga no balcão com atraso"));
        foto(j, QStringLiteral("mes4_recebimento"));
        dialogs.expect(QStringLiteral("Confirma receber conta ?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnConfirmaReceber"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(HasFatalFailure());
    const auto r2 = recebidas();
    ASSERT_EQ(r2.size(), 3);
    EXPECT_EQ(r2[2][0].toInt(), terceira.numero);
    EXPECT_NEAR(r2[2][1].toDouble(), devido, 0.001);
    EXPECT_EQ(r2[2][2].toDate(), pagoJanela);
    // Fine and interest are kept together in the receipt's interest column: 2,00 + 1,00 = 3,00 in
    // the example.
    EXPECT_NEAR(r2[2][3].toDouble(), multaJanela + jurosJanela, 0.001);
    // With the third instalment received, the title has no balance left.
    EXPECT_TRUE(parcelas().isEmpty());
    EXPECT_NEAR(valorSql(app, QStringLiteral("SELECT COALESCE(VLR_ENT, 0) FROM MOVCAIXA WHERE NRO_CAI = :c"), {{QStringLiteral("c"), numeroCaixa}}).toDouble(),
                caixaAntes + devido, 0.001)
        << antesJanela.toStdString() << "\n" << rastro().toStdString();

    // --- the customer's statement: her received titles, printed to PDF --------------------------
    const QString pdfExtrato = QDir(pastaFotos()).filePath(QStringLiteral("mes4_extrato_cliente.pdf"));
    // As with the slips, an older PDF is removed so that the file found later is this run's.
    QFile::remove(pdfExtrato);
    abreJanela(QStringLiteral("ContasdeClientes1"), [&](QDialog& j) {
        clica(j, QStringLiteral("ChkCodigo"));
        clica(j, QStringLiteral("ChkSituacao"));
        digita(j, QStringLiteral("EdtCodigo"), QString::number(codigoCliente));
        const auto baixados = j.findChildren<QRadioButton*>();
        // The options are found by their caption; only the received titles are wanted, and all
        // three instalments are received by now.
        for (QRadioButton* r : baixados)
            if (r->text() == QStringLiteral("Baixado")) clica(r);
        foto(j, QStringLiteral("mes4_extrato_filtro"));
        esperaPreviaEmPdf(QStringLiteral("mes4_extrato_previa"), pdfExtrato);
        clica(j, QStringLiteral("btnImprimir"));
        clica(j, QStringLiteral("btnVoltar"));
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QFile::exists(pdfExtrato));
    const QString extrato = pdfText(pdfExtrato);
    EXPECT_TRUE(extrato.contains(retorno.nomeCliente)) << extrato.toStdString();
    // A line per received instalment: title, number, due date, payment date and amount paid.
    for (int k = 0; k < 3; ++k) {
        // The title is matched by its first 10 characters and whatever follows without a blank, so
        // a title that is printed shortened still fits. One more column, of free content, stands
        // before the instalment number. The values are escaped so that they are matched literally,
        // and the numbering of the placeholders belongs to the second text only, so the title is
        // not touched by arg().
        const QRegularExpression linha(QRegularExpression::escape(titulo.left(10)) + QStringLiteral("\\S*\\s+\\S+\\s+%1\\s+%2\\s+%3\\s+%4\\s+%5\\s+Baixada")
                                           .arg(r2[k][0].toInt())
                                           .arg(QRegularExpression::escape(p[k].vencimento.toString(QStringLiteral("dd/MM/yyyy"))),
                                                QRegularExpression::escape(r2[k][2].toDate().toString(QStringLiteral("dd/MM/yyyy"))),
                                                QRegularExpression::escape(reais(p[k].saldo)), QRegularExpression::escape(reais(r2[k][1].toDouble()))));
        // The balance before payment and the amount received stand side by side in the line, so
        // for the late instalments the two differ by the charges.
        EXPECT_TRUE(extrato.contains(linha)) << "receipt of instalment " << r2[k][0].toInt() << "\n" << extrato.toStdString();
    }
}

} // namespace vk::test
