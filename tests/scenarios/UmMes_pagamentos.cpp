// Step 6 of the month: the general cash book set up through its windows (settings, money account,
// chart of accounts), the supplier's first duplicate paid from the money account, the second paid
// in part, the first payment reversed; the cash book's month report and trial balance printed to
// PDF and read back, their figures agreeing to the cent with the entries the book stores.
#include "UmMes.h"

#include "tests/support/ReportFiles.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace vk::test {

namespace {

// The payables, the paid rows, the settings and the desk's history are queried through this name.
// The money accounts, the chart and the postings are queried through kLivro. No query here spans
// both, so the test compares the two sides by values it carries across, such as codigoBanco.
const QString kApp = QStringLiteral("Aplicativo.vkq");
const QString kLivro = QStringLiteral("CAIXAVKQ.VKQ");
const QString kBanco = QStringLiteral("BANCO DO BRASIL");
// These two names are typed into the chart's window, looked up in the database and the search
// grid, and later sought in the printed reports. Each must therefore be unique in the chart:
// conta() below gives up on a name held by two accounts.
const QString kContaPagamentos = QStringLiteral("PAGAMENTO A FORNECEDORES");
const QString kContaEstornos = QStringLiteral("ESTORNO DE PAGAMENTOS");

// An amount as the reports and the windows write it: 1.234,50.
QString valorBr(double v)
{
    // The sign is taken off first so that the grouping loop counts digits only. 1234.5 becomes
    // "1234.50", the point is found at 4, and the whole part "1234" is grouped to "1.234", giving
    // "1.234,50".
    QString s = QString::number(std::fabs(v), 'f', 2);
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = s.left(ponto);
    // Working from right to left keeps the positions still to come valid after each insertion:
    // "1234567" gets a dot at 4, then at 1, and ends as "1.234.567". Stopping at i > 0 keeps "123"
    // from becoming ".123".
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    // The small threshold, rather than zero, keeps the sign off an amount that rounds away: -0.004
    // is written "0,00", not "-0,00".
    return (v < -0.0049 ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + s.mid(ponto + 1);
}

// Cents of an amount read from the database, so sums compare exactly.
qint64 centavos(const QVariant& v)
{
    // Rounding matters because a double seldom holds cents exactly: 0.29 * 100 comes out just
    // under 29 and truncation would give 28. A null or invalid value converts to 0 cents, so
    // callers that must tell a missing row from a zero amount check the row first.
    return std::llround(v.toDouble() * 100);
}

// The row of a grid whose columns hold the texts (by header), or -1.
int linhaDa(QTableView* grade, const QList<QPair<int, QString>>& celulas)
{
    // A missing grid or model looks the same as a row not found. Callers that expect a row to be
    // gone must check the grid pointer beforehand, or the -1 would prove nothing.
    if (!grade || !grade->model()) return -1;
    const QAbstractItemModel& m = *grade->model();
    for (int r = 0; r < m.rowCount(); ++r) {
        bool todas = true;
        // Cell text is trimmed but the wanted text is not, and the match is exact, so amounts have
        // to be passed already formatted by valorBr. An empty list of cells would match row 0.
        for (const auto& [c, texto] : celulas)
            if (m.data(m.index(r, c)).toString().trimmed() != texto) todas = false;
        if (todas) return r;
    }
    return -1;
}

// The amount printed on a report line after the label (the first amount after it), in cents.
std::optional<qint64> valorNaLinha(const QString& texto, const QString& rotulo, int qual = 0)
{
    // The PDF's text may close up the blanks of a spaced-out label.
    QStringList partes;
    // Each word of the label is escaped, so its punctuation is literal, and the words are rejoined
    // with a pattern for any run of blanks. A label written with four blanks thus still matches
    // text that has one.
    for (const QString& p : rotulo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) partes << QRegularExpression::escape(p);
    // After the label come optional leader dots or blanks, then one or more amounts captured as a
    // single group. "Subtotal ... 150,00 400,00" captures both figures. A label that is not
    // followed by an amount, such as one in a heading, is passed over and the search goes on to
    // its next occurrence.
    const QRegularExpression linha(partes.join(QStringLiteral("\\s+")) + QStringLiteral("[ .]*((?:\\s+-?\\d{1,3}(?:\\.\\d{3})*,\\d\\d)+)"));
    const QRegularExpressionMatch m = linha.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const QStringList valores = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The index counts from 0. Asking for an amount that is not there gives no value, which
    // compares unequal to any number, so the caller's expectation fails instead of reading a zero.
    if (qual >= valores.size()) return std::nullopt;
    QString v = valores[qual];
    // The thousands dots must go before the comma turns into a point: "1.234,50" becomes
    // "1234,50", then "1234.50", then 123450 cents. In the other order the decimal point would be
    // removed too, and the amount would be a hundred times too large.
    v.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return std::llround(v.toDouble() * 100);
}

} // namespace

// Each stage takes its expected values from rows read before the windows were touched, acts
// through a window, then queries the database again. The stages depend on each other's results, so
// their order is fixed. An ASSERT inside one of the window lambdas leaves only that lambda; the
// step itself goes on with the statements after it.
void UmMes::passo6_Pagamentos(int codigoFornecedor)
{
    const QDate hoje = QDate::currentDate();

    // --- the supplier's payee and its open payables, by due date ----------------------------
    const QVariant favorecido =
        valorSql(kApp, QStringLiteral("SELECT COD_CAD FROM CAD_CONTAS_PAGAR WHERE COD_CAD_FOR = :f"), {{QStringLiteral("f"), codigoFornecedor}});
    ASSERT_TRUE(favorecido.isValid() && !favorecido.isNull()) << "supplier " << codigoFornecedor << " has no payee";
    const QString nomeFavorecido =
        valorSql(kApp, QStringLiteral("SELECT NOME_CAD FROM CAD_CONTAS_PAGAR WHERE COD_CAD = :c"), {{QStringLiteral("c"), favorecido}}).toString().trimmed();
    // COD_FOR in both CONTASAPAGAR and CONTASPAGAS is matched against the payee's COD_CAD, not
    // against codigoFornecedor. Binding the supplier's code here would select the wrong rows or
    // none.
    const QVariantMap doFavorecido{{QStringLiteral("c"), favorecido}};
    // The rows are read by position below: 0 title, 1 instalment, 2 due date, 3 value, 4 open
    // balance. Changing the column list means changing those indexes. Title and instalment break
    // ties between equal due dates, so the first and second rows are well defined. The same query
    // runs again after the payments and after the reversal.
    const QString sqlAbertas = QStringLiteral("SELECT NRO_TIT, NRO_PAR, DATA_VEN, VLR_PAR, VLR_SALDO, COD_BARRAS FROM CONTASAPAGAR "
                                              "WHERE COD_FOR = :c ORDER BY DATA_VEN, NRO_TIT, NRO_PAR");
    const auto abertas = linhasSql(kApp, sqlAbertas, doFavorecido);
    ASSERT_GE(abertas.size(), 3) << "the supplier's three payables";
    const QVariantList primeira = abertas[0], segunda = abertas[1];
    const QString titulo1 = primeira[0].toString().trimmed(), titulo2 = segunda[0].toString().trimmed();
    const int parcela1 = primeira[1].toInt(), parcela2 = segunda[1].toInt();
    const qint64 saldo1 = centavos(primeira[4]), saldo2 = centavos(segunda[4]);
    // The second is paid in part: about 60 %, the rest left open.
    const qint64 parcial = saldo2 * 60 / 100;
    // The integer division drops fractions of a cent: a balance of 10001 gives 6000 to pay and
    // leaves 4001. A balance of 1 cent would give 0, which is no partial payment, so the step
    // stops here.
    ASSERT_GT(parcial, 0);
    // The query runs afresh on each call, so the same lambda shows the state before the payments,
    // after them and after the reversal. The columns are again read by position, with the amount
    // paid at 0.
    const auto pagas = [&](const QString& titulo, int parcela) {
        return linhasSql(kApp, QStringLiteral("SELECT VLR_PAG, DATA_PAG, COD_CON_BAN, PLANO_CONTA, OBS_PAG FROM CONTASPAGAS "
                                              "WHERE COD_FOR = :c AND NRO_TIT = :t AND NRO_PAR = :p"),
                         {{QStringLiteral("c"), favorecido}, {QStringLiteral("t"), titulo}, {QStringLiteral("p"), parcela}});
    };
    // Neither duplicate may have a payment yet. Otherwise the single row expected for each one
    // later could not be put down to this step.
    ASSERT_TRUE(pagas(titulo1, parcela1).isEmpty());
    ASSERT_TRUE(pagas(titulo2, parcela2).isEmpty());
    // The highest entry number so far marks where this step begins: later queries take only
    // entries above it. In an empty book MAX is null and COALESCE turns it into 0, so every entry
    // counts as new.
    const int ultimoLancamento = valorSql(kLivro, QStringLiteral("SELECT COALESCE(MAX(NRO_MOV), 0) FROM MOV_CAIXA")).toInt();

    // --- the general cash book switched on, with a one-level chart --------------------------
    abreJanela(QStringLiteral("ConfiguracoesGerais1"), [this](QDialog& j) {
        mostraAbaPeloTitulo(j, QStringLiteral("Movimento de caixa / caixa geral"));
        for (const char* nome : {"chk4CaixaGeral", "edtPagarLancaCaixa"}) {
            auto* c = campo<QCheckBox>(j, QLatin1String(nome));
            ASSERT_NE(c, nullptr);
            // A click toggles the box, so one that is already ticked must be left alone. This lets
            // the step start from either state.
            if (!c->isChecked()) clica(c);
            EXPECT_TRUE(c->isChecked()) << nome;
        }
        escolhe(j, QStringLiteral("edtNroNiveisCaixa"), QStringLiteral("01"));
        foto(j, QStringLiteral("mes6_configuracoes_caixa"));
        // The answer is set up before btnOk is clicked, because the question comes up while that
        // click is being handled. The payment and reversal confirmations below follow the same
        // order.
        dialogs.expect(QStringLiteral("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnOk"));
    });
    // Reads the stored setting rather than the window, so it shows what was really saved. Both
    // sides of the key comparison are in upper case, so the control's name can be passed as it is
    // spelled in the window. A setting that is not stored gives text that fails the comparison.
    const auto ajuste = [&](const char* chave) {
        return valorSql(kApp, QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = :k"),
                        {{QStringLiteral("k"), QString::fromLatin1(chave).toUpper()}})
            .toString()
            .trimmed();
    };
    EXPECT_EQ(ajuste("chk4CaixaGeral"), QStringLiteral("SIM"));
    // The two ticked boxes are not stored alike: this one saves its own text, while the other
    // saves SIM.
    EXPECT_EQ(ajuste("edtPagarLancaCaixa"), QStringLiteral("LANCA CAIXA"));
    EXPECT_EQ(ajuste("edtNroNiveisCaixa"), QStringLiteral("01"));

    // The bank account the payments leave from, and the chart's two accounts.
    registra(QStringLiteral("CONTASBANCRIAS1"), QStringLiteral("mes6_conta_bancaria"), [](QDialog& j) {
        digita(j, QStringLiteral("edtBanco"), kBanco);
        digita(j, QStringLiteral("edtAgencia"), QStringLiteral("3041-2"));
        digita(j, QStringLiteral("edtconta"), QStringLiteral("55012-7"));
    });
    const auto banco = linhasSql(kLivro, QStringLiteral("SELECT COD_CON FROM CONTAS_DINHEIRO WHERE NOM_CON = :n"), {{QStringLiteral("n"), kBanco}});
    ASSERT_EQ(banco.size(), 1);
    // The windows choose the money account by name, but the setting, the paid rows and the
    // postings hold this key, so all later checks compare against it.
    const int codigoBanco = banco[0][0].toInt();
    ASSERT_GT(codigoBanco, 0);
    // Paying takes money out of the book, so its account is on the debit side. The reversal brings
    // money back and gets an account of its own on the credit side. The radio buttons clicked here
    // are what the D and C checks below read back.
    for (const auto& [nome, tipo] : {std::pair{kContaPagamentos, QStringLiteral("rbDebito")}, std::pair{kContaEstornos, QStringLiteral("rbCredito")}}) {
        registra(QStringLiteral("PLANODECONTAS1"), nome == kContaPagamentos ? QStringLiteral("mes6_plano_de_contas") : QString(),
                 [&](QDialog& j) {
                     digita(j, QStringLiteral("edtConta"), nome);
                     clica(j, tipo);
                 });
    }
    // An empty list stands both for a name not found and for one found more than once, so the
    // assertions after it cover both cases. Position 0 is the key, 1 the side and 2 the account's
    // code in the chart.
    const auto conta = [&](const QString& nome) {
        const auto l = linhasSql(kLivro, QStringLiteral("SELECT COD_CON, TIP_CON, COD_CTB, COD_NIVEL FROM CONTASC WHERE NOM_CON = :n"),
                                 {{QStringLiteral("n"), nome}});
        return l.size() == 1 ? l[0] : QVariantList();
    };
    const QVariantList contaPagamentos = conta(kContaPagamentos), contaEstornos = conta(kContaEstornos);
    ASSERT_FALSE(contaPagamentos.isEmpty());
    ASSERT_FALSE(contaEstornos.isEmpty());
    EXPECT_EQ(contaPagamentos[1].toString().trimmed(), QStringLiteral("D"));
    EXPECT_EQ(contaEstornos[1].toString().trimmed(), QStringLiteral("C"));
    // A one-level chart names each account by its key.
    const QString planoPagamentos = contaPagamentos[2].toString().trimmed(), planoEstornos = contaEstornos[2].toString().trimmed();
    // The key is padded to at least two digits and followed by five empty groups: key 7 gives
    // "07.000.000.000.000.000".
    EXPECT_EQ(planoPagamentos, QStringLiteral("%1.000.000.000.000.000").arg(contaPagamentos[0].toInt(), 2, 10, QLatin1Char('0')));
    EXPECT_EQ(planoEstornos, QStringLiteral("%1.000.000.000.000.000").arg(contaEstornos[0].toInt(), 2, 10, QLatin1Char('0')));

    // The payments' account, the reversals' account (both from the chart's search) and the
    // money account the payments leave from.
    const auto escolheConta = [this](QDialog& j, const char* botao, const QString& nome, const char* edit, const QString& plano) {
        // The handler for the search window is set up before the button is clicked further down,
        // since the search opens during that click. The button, the account and the edit are
        // parameters because both accounts are chosen the same way.
        esperaJanela(QString(), [&](QDialog& busca) {
            auto* grade = busca.findChild<QTableView*>(QStringLiteral("gridContas"));
            ASSERT_NE(grade, nullptr);
            const int r = linhaDa(grade, {{coluna(grade, QStringLiteral("Conta")), nome}});
            ASSERT_GE(r, 0) << "no account " << nome.toStdString() << " in the search";
            clicaCelula(grade, r, coluna(grade, QStringLiteral("Conta")));
            // Enter takes the grid's current row, so the cell must be clicked first; without that
            // click another account could be chosen.
            QTest::keyClick(grade, Qt::Key_Return);
        });
        clica(j, QLatin1String(botao));
        // The account is searched by name, but the field receives its code from the chart. That
        // code is what the setting stores.
        EXPECT_EQ(campo<QLineEdit>(j, QLatin1String(edit))->text(), plano) << edit;
    };
    // The settings window is opened a second time because the accounts chosen here did not exist
    // during the first visit. They could only be registered in between.
    abreJanela(QStringLiteral("ConfiguracoesGerais1"), [&](QDialog& j) {
        mostraAbaPeloTitulo(j, QStringLiteral("Movimento de caixa / caixa geral"));
        escolheConta(j, "SpeedButton4", kContaPagamentos, "pc_Pag_For", planoPagamentos);
        escolheConta(j, "SpeedButton5", kContaEstornos, "pc_Est_Pag_For", planoEstornos);
        escolhe(j, QStringLiteral("pc_Pag_Din"), kBanco);
        campo<QWidget>(j, QStringLiteral("pc_Est_Pag_For"))->setFocus();
        foto(j, QStringLiteral("mes6_configuracoes_contas"));
        dialogs.expect(QStringLiteral("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
        clica(j, QStringLiteral("btnOk"));
    });
    EXPECT_EQ(ajuste("pc_Pag_For"), planoPagamentos);
    EXPECT_EQ(ajuste("pc_Est_Pag_For"), planoEstornos);
    // Unlike the two chart settings, which store the account's code, this one stores the money
    // account's numeric key although the window shows its name.
    EXPECT_EQ(ajuste("pc_Pag_Din"), QString::number(codigoBanco));

    // --- the payments -------------------------------------------------------------------------
    const QString historico1 = QStringLiteral("PAGAMENTO DUPLICATA %1").arg(parcela1);
    const QString historico2 = QStringLiteral("PAGAMENTO PARCIAL DUPLICATA %1").arg(parcela2);
    abreJanela(QStringLiteral("EFETUARPAGAMENTOS1"), [&](QDialog& j) {
        escolhe(j, QStringLiteral("edtCadastro"), nomeFavorecido);
        auto* grade = j.findChild<QTableView*>(QStringLiteral("gridParcelas"));
        ASSERT_NE(grade, nullptr);
        const int cTitulo = coluna(grade, QStringLiteral("Título")), cParcela = coluna(grade, QStringLiteral("Nº Parcela"));
        ASSERT_GE(cTitulo, 0);
        ASSERT_GE(cParcela, 0);
        // The first duplicate, whole, from the bank account.
        int r = linhaDa(grade, {{cTitulo, titulo1}, {cParcela, QString::number(parcela1)}});
        ASSERT_EQ(r, 0) << "the first duplicate heads the list by due date";
        clicaCelula(grade, r, coluna(grade, QStringLiteral("Vencimento")));
        // Choosing a row proposes the whole open balance, together with the account and the money
        // account saved in the settings. The test types only the history here, so these
        // expectations also prove that the settings reached this window.
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtPago"))->text(), valorBr(saldo1 / 100.0));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtPlanoContas"))->text(), planoPagamentos);
        EXPECT_EQ(campo<QComboBox>(j, QStringLiteral("pc_Pag_Din"))->currentText(), kBanco);
        digita(j, QStringLiteral("edtHis"), historico1);
        foto(j, QStringLiteral("mes6_pagamento"));
        dialogs.expect(QStringLiteral("Confirma pagamento?")).click(QStringLiteral("Sim"));
        clica(j, QStringLiteral("btnConfirma"));
        // The check relies on the grid having been refreshed by the confirmation. It means
        // something only because the same title and instalment were found in this grid before the
        // payment.
        EXPECT_EQ(linhaDa(grade, {{cTitulo, titulo1}, {cParcela, QString::number(parcela1)}}), -1) << "a paid duplicate leaves the list";

        // The second, in part: the rest stays open.
        r = linhaDa(grade, {{cTitulo, titulo2}, {cParcela, QString::number(parcela2)}});
        // The row is looked up again because the first payment took a row out of the list, which
        // moves the later ones up.
        ASSERT_GE(r, 0);
        clicaCelula(grade, r, coluna(grade, QStringLiteral("Vencimento")));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtPago"))->text(), valorBr(saldo2 / 100.0));
        digita(j, QStringLiteral("edtPago"), valorBr(parcial / 100.0));
        // The window works out the rest as soon as the amount is typed. With a balance of 100,01
        // the test pays 60,00 and expects 40,01 here.
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtRest"))->text(), valorBr((saldo2 - parcial) / 100.0));
        EXPECT_EQ(campo<QComboBox>(j, QStringLiteral("pc_Pag_Din"))->currentText(), kBanco);
        digita(j, QStringLiteral("edtHis"), historico2);
        foto(j, QStringLiteral("mes6_pagamento_parcial"));
        dialogs.expect(QStringLiteral("Confirma pagamento?")).click(QStringLiteral("Sim"));
        clica(j, QStringLiteral("btnConfirma"));
        r = linhaDa(grade, {{cTitulo, titulo2}, {cParcela, QString::number(parcela2)}});
        ASSERT_GE(r, 0) << "the duplicate paid in part stays in the list";
        EXPECT_EQ(grade->model()->data(grade->model()->index(r, coluna(grade, QStringLiteral("Valor saldo")))).toString().trimmed(),
                  valorBr((saldo2 - parcial) / 100.0));
        foto(j, QStringLiteral("mes6_pagamentos_feitos"));
        clica(j, QStringLiteral("btnSair"));
    });

    // What the payments stored: the paid rows, the balance left open, one posting each on the
    // payments' account from the bank account, dated today.
    const auto paga1 = pagas(titulo1, parcela1), paga2 = pagas(titulo2, parcela2);
    ASSERT_EQ(paga1.size(), 1);
    ASSERT_EQ(paga2.size(), 1);
    EXPECT_EQ(centavos(paga1[0][0]), saldo1);
    EXPECT_EQ(paga1[0][1].toDate(), hoje);
    EXPECT_EQ(paga1[0][2].toInt(), codigoBanco);
    EXPECT_EQ(paga1[0][3].toString().trimmed(), planoPagamentos);
    EXPECT_EQ(paga1[0][4].toString().trimmed(), historico1);
    EXPECT_EQ(centavos(paga2[0][0]), parcial);
    EXPECT_EQ(paga2[0][2].toInt(), codigoBanco);
    const auto depoisDosPagamentos = linhasSql(kApp, sqlAbertas, doFavorecido);
    // Only the duplicate paid in full leaves the table. The one paid in part keeps its row with a
    // smaller balance, so the count drops by one and not by two.
    EXPECT_EQ(depoisDosPagamentos.size(), abertas.size() - 1);
    // Takes rows already read instead of running a query, so one lookup serves the state after the
    // payments and the state after the reversal. It gives an empty list when the duplicate is not
    // among them.
    const auto aberta = [](const QList<QVariantList>& linhas, const QString& titulo, int parcela) {
        for (const QVariantList& l : linhas)
            if (l[0].toString().trimmed() == titulo && l[1].toInt() == parcela) return l;
        return QVariantList();
    };
    EXPECT_TRUE(aberta(depoisDosPagamentos, titulo1, parcela1).isEmpty());
    const QVariantList resto2 = aberta(depoisDosPagamentos, titulo2, parcela2);
    ASSERT_FALSE(resto2.isEmpty());
    EXPECT_EQ(centavos(resto2[4]), saldo2 - parcial);
    // A partial payment lowers only the balance. The instalment's own value must stay as it was
    // before.
    EXPECT_EQ(centavos(resto2[3]), centavos(segunda[3]));
    EXPECT_EQ(resto2[2].toDate(), segunda[2].toDate()); // paid before its due date: the date stays
    const QString sqlLancamentos = QStringLiteral("SELECT NRO_MOV, CONTA, VALOR, TIPO, CONTA_DIN, DATA, MES, ANO, HISTORICO FROM MOV_CAIXA "
                                                  "WHERE NRO_MOV > :n ORDER BY NRO_MOV");
    auto lancamentos = linhasSql(kLivro, sqlLancamentos, {{QStringLiteral("n"), ultimoLancamento}});
    // Exactly one posting for each payment. Since the entries are ordered by number, entry 0
    // belongs to the first duplicate and entry 1 to the second, which is what the arrays below
    // rely on.
    ASSERT_EQ(lancamentos.size(), 2);
    const qint64 pagos[] = {saldo1, parcial};
    // The text that ties a posting to its duplicate: title 123, instalment 1 gives "123 / 1". The
    // reversal and the desk's entries are recognised by the same text further down.
    const QString partes[] = {QStringLiteral("%1 / %2").arg(titulo1).arg(parcela1), QStringLiteral("%1 / %2").arg(titulo2).arg(parcela2)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lancamentos[i][1].toInt(), contaPagamentos[0].toInt());
        EXPECT_EQ(centavos(lancamentos[i][2]), pagos[i]);
        EXPECT_EQ(lancamentos[i][3].toString().trimmed(), QStringLiteral("D"));
        EXPECT_EQ(lancamentos[i][4].toInt(), codigoBanco);
        EXPECT_EQ(lancamentos[i][5].toDate(), hoje);
        // Month and year are stored apart from the date, and the sums for the reports filter on
        // them. An entry with a wrong month would be missing from those sums even if its date were
        // right.
        EXPECT_EQ(lancamentos[i][6].toInt(), hoje.month());
        EXPECT_EQ(lancamentos[i][7].toInt(), hoje.year());
        EXPECT_TRUE(lancamentos[i][8].toString().startsWith(QStringLiteral("Pag. ") + partes[i])) << lancamentos[i][8].toString().toStdString();
    }

    // --- the first payment reversed -----------------------------------------------------------
    abreJanela(QStringLiteral("ESTORNARPAGAMENTOS1"), [&](QDialog& j) {
        escolhe(j, QStringLiteral("edtCliente"), nomeFavorecido);
        auto* grade = j.findChild<QTableView*>(QStringLiteral("gridPagas"));
        ASSERT_NE(grade, nullptr);
        // The amount paid is part of the match, so the row chosen is the payment made above and
        // not just some payment of the same duplicate.
        const int r = linhaDa(grade, {{coluna(grade, QStringLiteral("Título")), titulo1},
                                      {coluna(grade, QStringLiteral("Parcela")), QString::number(parcela1)},
                                      {coluna(grade, QStringLiteral("Valor pago")), valorBr(saldo1 / 100.0)}});
        ASSERT_GE(r, 0) << "the first duplicate's payment is listed";
        clicaCelula(grade, r, coluna(grade, QStringLiteral("Data pagamento")));
        foto(j, QStringLiteral("mes6_estorno"));
        dialogs.expect(QStringLiteral("Confirma estorno de pagamento ?")).click(QStringLiteral("Sim"));
        clica(j, QStringLiteral("btnConfirma"));
        EXPECT_EQ(linhaDa(grade, {{coluna(grade, QStringLiteral("Título")), titulo1},
                                  {coluna(grade, QStringLiteral("Parcela")), QString::number(parcela1)}}),
                  -1);
        clica(j, QStringLiteral("btnSair"));
    });

    // The reversal undoes exactly its payment: the paid row gone, the duplicate open again at
    // its value and due date, the other payment untouched, and the book given back what the
    // payment posted, from the same bank account, on the reversals' account.
    EXPECT_TRUE(pagas(titulo1, parcela1).isEmpty());
    // Compares whole rows, so a change in the amount, date, money account, chart account or note
    // of the other payment would show.
    EXPECT_EQ(pagas(titulo2, parcela2), paga2);
    const auto depoisDoEstorno = linhasSql(kApp, sqlAbertas, doFavorecido);
    EXPECT_EQ(depoisDoEstorno.size(), abertas.size());
    const QVariantList devolvida = aberta(depoisDoEstorno, titulo1, parcela1);
    ASSERT_FALSE(devolvida.isEmpty());
    EXPECT_EQ(devolvida[2].toDate(), primeira[2].toDate());
    EXPECT_EQ(centavos(devolvida[3]), centavos(primeira[3]));
    EXPECT_EQ(centavos(devolvida[4]), saldo1);
    EXPECT_EQ(aberta(depoisDoEstorno, titulo2, parcela2), resto2);
    lancamentos = linhasSql(kLivro, sqlLancamentos, {{QStringLiteral("n"), ultimoLancamento}});
    // The reversal adds a third entry and keeps the payment's own. The debit and the credit of
    // saldo1 cancel out in the balance, leaving only the partial payment's effect.
    ASSERT_EQ(lancamentos.size(), 3);
    EXPECT_EQ(lancamentos[2][1].toInt(), contaEstornos[0].toInt());
    EXPECT_EQ(centavos(lancamentos[2][2]), saldo1);
    EXPECT_EQ(lancamentos[2][3].toString().trimmed(), QStringLiteral("C"));
    EXPECT_EQ(lancamentos[2][4].toInt(), codigoBanco);
    EXPECT_EQ(lancamentos[2][5].toDate(), hoje);
    EXPECT_TRUE(lancamentos[2][8].toString().startsWith(QStringLiteral("Est.Pagamento. ") + partes[0])) << lancamentos[2][8].toString().toStdString();

    // The desk, whose entries the settings switched on: the payment out (kind 21) and its
    // reversal back (kind 22), each once, for the same amount.
    for (const auto& [inicio, tipo] : {std::pair{QStringLiteral("Pag. ") + partes[0] + QStringLiteral(" - "), 21}, std::pair{QStringLiteral("Est.Pagamento. ") + partes[0] + QStringLiteral(" - "), 22}}) {
        // STARTING WITH matches a prefix. The prefix ends in " - ", so the entry for "123 / 1 - "
        // is not confused with that for "123 / 10 - ".
        const auto desk = linhasSql(kApp, QStringLiteral("SELECT TIP_LAN, VLR_LAN FROM HISTORICOCAIXA WHERE HIS_CAI STARTING WITH :h"),
                                    {{QStringLiteral("h"), inicio}});
        ASSERT_EQ(desk.size(), 1) << inicio.toStdString();
        EXPECT_EQ(desk[0][0].toInt(), tipo) << inicio.toStdString();
        EXPECT_EQ(centavos(desk[0][1]), saldo1) << inicio.toStdString();
    }

    // --- the month's report and trial balance, to PDF and read back ---------------------------
    // What the book stores for the month, whoever posted it: by the entry's own side (the
    // report), by its account's side (the trial balance) and per account; and the balance of
    // the whole book before the month.
    const QVariantMap mes{{QStringLiteral("m"), hoje.month()}, {QStringLiteral("a"), hoje.year()}, {QStringLiteral("d"), QDate(hoje.year(), hoje.month(), 1)}};
    // The condition is joined to the query as text, while its values are passed as parameters
    // through extra. The join with CONTASC lets a condition use the entry's side (m.TIPO) or its
    // account's side (c.TIP_CON). A credit entry on a debit account counts as a credit in the
    // first sum and as a debit in the second.
    const auto somaMes = [&](const QString& onde, const QVariantMap& extra = {}) {
        QVariantMap p = mes;
        p.insert(extra);
        return centavos(valorSql(kLivro, QStringLiteral("SELECT COALESCE(SUM(m.VALOR), 0) FROM MOV_CAIXA m JOIN CONTASC c ON c.COD_CON = m.CONTA "
                                                        "WHERE m.MES = :m AND m.ANO = :a AND ") + onde,
                                 p));
    };
    const qint64 debitos = somaMes(QStringLiteral("m.TIPO = 'D'")), creditos = somaMes(QStringLiteral("m.TIPO = 'C'"));
    const qint64 contasCredito = somaMes(QStringLiteral("c.TIP_CON = 'C'")), contasDebito = somaMes(QStringLiteral("c.TIP_CON = 'D'"));
    const qint64 naContaPagamentos = somaMes(QStringLiteral("m.CONTA = :k"), {{QStringLiteral("k"), contaPagamentos[0]}});
    const qint64 naContaEstornos = somaMes(QStringLiteral("m.CONTA = :k"), {{QStringLiteral("k"), contaEstornos[0]}});
    // A lower bound, because the month may hold other entries on these accounts. The payments'
    // account still carries the reversed amount, since the reversal was posted to the other
    // account.
    EXPECT_GE(naContaPagamentos, saldo1 + parcial);
    EXPECT_GE(naContaEstornos, saldo1);
    // Credits add and debits subtract, so the balance may be negative: 500,00 in and 200,00 out
    // before the first of the month gives 30000 cents. A book with no earlier entries gives 0.
    const qint64 anterior =
        centavos(valorSql(kLivro, QStringLiteral("SELECT COALESCE(SUM(CASE WHEN TIPO = 'C' THEN VALOR ELSE -VALOR END), 0) FROM MOV_CAIXA WHERE DATA < :d"),
                          {{QStringLiteral("d"), QDate(hoje.year(), hoje.month(), 1)}}));

    const auto imprimeEmPdf = [this](QDialog& j, const QString& nome) {
        const QString pdf = QDir(pastaFotos()).filePath(nome + QStringLiteral(".pdf"));
        // A PDF left by an earlier run must go first, or it would pass for this one's output. The
        // preview's handler is then set up before the print button is clicked.
        QFile::remove(pdf);
        esperaPreviaEmPdf(nome, pdf);
        clica(j, QStringLiteral("btnImprime"));
        // This is an EXPECT because the lambda returns a value, which a fatal assertion does not
        // allow. Without a file the text returned is empty, and the caller's assertion stops the
        // step there.
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        return QFile::exists(pdf) ? pdfText(pdf) : QString();
    };

    QString livro;
    abreJanela(QStringLiteral("LIVRODECAIXA1"), [&](QDialog& j) {
        // The month and year proposed are today's; the analytic model.
        EXPECT_EQ(campo<QComboBox>(j, QStringLiteral("edtMes"))->currentText(), QString::number(hoje.month()));
        EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtAno"))->text(), QString::number(hoje.year()));
        EXPECT_TRUE(campo<QAbstractButton>(j, QStringLiteral("chkAnalitico"))->isChecked());
        foto(j, QStringLiteral("mes6_livro_caixa"));
        livro = imprimeEmPdf(j, QStringLiteral("mes6_livro_caixa_relatorio"));
        clica(j, QStringLiteral("btnSaida"));
    });
    ASSERT_FALSE(livro.isEmpty());
    EXPECT_TRUE(livro.contains(QString::fromUtf8("Livro caixa/analítico"))) << livro.toStdString();
    // Each of the step's entries is a line: date, account, history and the amount on its side.
    for (int i = 0; i < 3; ++i) {
        const QString nomeConta = i < 2 ? kContaPagamentos : kContaEstornos;
        // The pattern keeps to one printed line and wants the amount last on it. The blank
        // required before the amount prevents 34,50 from matching the end of 1.234,50. Only the
        // first 30 characters of the history are required, so the report may cut it short.
        const QRegularExpression linha(QRegularExpression::escape(hoje.toString(QStringLiteral("dd/MM/yyyy"))) + QStringLiteral("\\s+")
                                       + QRegularExpression::escape(nomeConta) + QStringLiteral("\\s+")
                                       + QRegularExpression::escape(lancamentos[i][8].toString().trimmed().left(30)) + QStringLiteral("[^\\n]*\\s")
                                       + QRegularExpression::escape(valorBr(centavos(lancamentos[i][2]) / 100.0)) + QStringLiteral("\\s*\\n"));
        EXPECT_TRUE(livro.contains(linha)) << "entry " << lancamentos[i][0].toInt() << "\n" << livro.toStdString();
    }
    EXPECT_EQ(valorNaLinha(livro, QStringLiteral("S A L D O    A N T E R I O R")), anterior);
    // The first amount on the Subtotal line is the debits' column, the second the credits'.
    EXPECT_EQ(valorNaLinha(livro, QStringLiteral("Subtotal"), 0), debitos) << livro.toStdString();
    // The credits' column adds the previous balance to the month's credits.
    EXPECT_EQ(valorNaLinha(livro, QStringLiteral("Subtotal"), 1), creditos + anterior) << livro.toStdString();
    // With 300,00 brought forward, 100,00 of credits and 150,00 of debits, the subtotals are
    // 150,00 and 400,00, the balance is 250,00 and the period's total, which leaves out the
    // earlier balance, is -50,00.
    EXPECT_EQ(valorNaLinha(livro, QString::fromUtf8("Saldo até esta data:")), anterior + creditos - debitos) << livro.toStdString();
    EXPECT_EQ(valorNaLinha(livro, QString::fromUtf8("Total do período:")), creditos - debitos) << livro.toStdString();

    QString balancete;
    abreJanela(QStringLiteral("AVALIAOORAMENTRIA1"), [&](QDialog& j) {
        // This window pads the month to two digits, "03" for March, while the cash book's window
        // shows it as "3".
        EXPECT_EQ(campo<QComboBox>(j, QStringLiteral("edtMes"))->currentText(), QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0')));
        EXPECT_TRUE(campo<QAbstractButton>(j, QStringLiteral("chkBalancete"))->isChecked());
        foto(j, QStringLiteral("mes6_balancete"));
        balancete = imprimeEmPdf(j, QStringLiteral("mes6_balancete_relatorio"));
        clica(j, QStringLiteral("btnSaida"));
    });
    ASSERT_FALSE(balancete.isEmpty());
    EXPECT_TRUE(balancete.contains(QStringLiteral("Balancete gerencial do plano de contas"))) << balancete.toStdString();
    // The accounts' lines are compared with sums per account, which cover the whole month and not
    // just this step's entries.
    EXPECT_EQ(valorNaLinha(balancete, kContaPagamentos), naContaPagamentos) << balancete.toStdString();
    EXPECT_EQ(valorNaLinha(balancete, kContaEstornos), naContaEstornos) << balancete.toStdString();
    EXPECT_EQ(valorNaLinha(balancete, QStringLiteral("S A L D O    A N T E R I O R")), anterior);
    EXPECT_EQ(valorNaLinha(balancete, QStringLiteral("C R E D I T O S")), contasCredito) << balancete.toStdString();
    // The trial balance prints the debits with a minus sign, whereas the cash book's subtotal
    // shows them as positive, so the sum is negated here.
    EXPECT_EQ(valorNaLinha(balancete, QStringLiteral("D E B I T O S")), -contasDebito) << balancete.toStdString();
    EXPECT_EQ(valorNaLinha(balancete, QStringLiteral("R E S U L T A D O   P E R I O D O")), contasCredito - contasDebito);
    // The period's result plus the balance brought forward. Both results group the month's entries
    // by their account's side, so they agree with the cash book's totals only while each entry is
    // on the same side as its account.
    EXPECT_EQ(valorNaLinha(balancete, QStringLiteral("R E S U L T A D O    F I N A L")), anterior + contasCredito - contasDebito);
}

} // namespace vk::test
