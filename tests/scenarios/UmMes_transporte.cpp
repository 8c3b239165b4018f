// Step 5 of the month, its transport half: a delivery carried by the shop's own truck. The CT-e
// settings (the emitter's folder and kind, the carrier's RNTRC), the nature of the freight, the
// driver, the receiving company and the truck are typed in their windows; the CT-e is typed in
// its entry (towns from the city search, the delivered NF-e from its XML file through the file
// chooser, a load unit, freight, toll and others, FOB in two instalments of the receiver), sent
// from the CT-e list and authorised by the emitter's stand-in; the MDF-e carrying it is typed
// (the CT-e's number and key as its list shows them, the towns from the city search), sent
// through ACBrMonitor's stand-in, authorised and closed. The checks read the databases: rows, numbers, keys, states, amounts to the cent, the
// receiver's titles and the desk entry.
#include "UmMes.h"
#include "tests/support/EsquemaNfe.h"

#include "tests/fiscal/RespostasBusca.h"

#include <fiscal/cte/frmCteDig.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace vk::test {

namespace {

// Fourteen digits without punctuation, because this text is pasted into access keys, where the
// CNPJ takes positions 6 to 19 counted from zero, as well as into the NF-e's emitter block.
const QString kEmissor = QStringLiteral("11222333000181"); // the shop's CNPJ in digits
// Written once because the same text must match in several places: typed in the register, picked
// in the lists, put in the NF-e's XML, searched for in the databases and expected in the desk
// entry's history.
const QString kRecebedor = QStringLiteral("DISTRIBUIDORA SERRA GAUCHA LTDA");
const QString kMotorista = QStringLiteral("JOAO CAMINHONEIRO");
const QString kPlaca = QStringLiteral("IJU-2B45");

// An amount read back, to the cent.
QString reais(const QVariant& v)
{
    // Amounts are compared as text with two decimals, so binary rounding in the double cannot fail
    // a check. QString::number writes a point whatever the locale: the database gives "380.01"
    // where the window shows "380,01". A NULL column reads as "0.00".
    return QString::number(v.toDouble(), 'f', 2);
}

// Tells whether an access key is well formed: 44 characters, the last being the check digit worked
// out from the 43 before it.
bool chaveConfere(const QString& k)
{
    // The length is tested first, so an empty or cut key gives false without its digit being
    // worked out.
    return k.size() == 44 && vk::test::nfe::digitoChave(k.left(43)) == k.right(1).toInt();
}

// ACBrMonitor's stand-in (the MDF-e's emitter) on the transport communication folder, as an
// outside program of the test's own; it dies with the test program.
class MonitorAcbr {
public:
    // Starts the helper on the folder `pasta` and returns once it has reported itself ready
    // through a marker file named after `roteiro`. A failed ASSERT leaves only this method, so the
    // caller has to look at HasFatalFailure() before going on.
    void inicia(const QString& pasta, const QString& roteiro)
    {
        m_roteiro = roteiro;
        // A marker left by an earlier start would end the wait below at once, before the new
        // process is listening.
        QFile::remove(m_roteiro + QStringLiteral(".pronto"));
        m_processo = std::make_unique<QProcess>();
        // The helper's output goes straight to the test's own console, so nothing has to drain its
        // pipes.
        m_processo->setProcessChannelMode(QProcess::ForwardedChannels);
        // Runs in the child between fork and exec, and the setting outlives the exec. The kernel
        // then kills the helper when the thread that started it ends, even in a crash where the
        // destructor does not run. Only calls that are valid after a fork belong here.
        m_processo->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // The helper is looked for beside the test's own executable, so the current directory does
        // not matter. It gets the communication folder first and the script's path second.
        m_processo->start(QCoreApplication::applicationDirPath() + QStringLiteral("/acbr_falso"), {pasta, m_roteiro});
        ASSERT_TRUE(m_processo->waitForStarted(10000));
        // waitForStarted only shows that the process exists. Readiness is the marker file, polled
        // every 10 ms for up to 20 seconds.
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(m_roteiro + QStringLiteral(".pronto")) && t.elapsed() < 20000) QThread::msleep(10);
        // The loop also ends on timeout, so the marker is tested again here to tell the two
        // endings apart.
        ASSERT_TRUE(QFile::exists(m_roteiro + QStringLiteral(".pronto")));
    }
    // Stops the helper in two stages: a ".parar" file asks it to leave, and if it is still running
    // after 5 seconds it is killed.
    void para()
    {
        // Makes a second call harmless. The scenario calls para() at its end and the destructor
        // calls it again.
        if (!m_processo) return;
        QFile f(m_roteiro + QStringLiteral(".parar"));
        // Opening for writing is enough to create the file. It stays empty, since its presence is
        // the whole message.
        if (f.open(QIODevice::WriteOnly)) f.close();
        if (!m_processo->waitForFinished(5000)) {
            m_processo->kill();
            // Waits for the killed process to be gone before reset() destroys its QProcess, which
            // must not happen while it is still running.
            m_processo->waitForFinished();
        }
        m_processo.reset();
    }
    // The helper's log so far, read from the file anew at each call, or empty when it cannot be
    // opened. The scenario searches it for the command that closed the manifest.
    QByteArray registro() const
    {
        QFile f(m_roteiro + QStringLiteral(".log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An ASSERT that fails halfway through the scenario returns early and skips the explicit
    // para(), so the destructor is what stops the helper then.
    ~MonitorAcbr() { para(); }

private:
    std::unique_ptr<QProcess> m_processo;
    // Base path of the files shared with the helper. For "roteiro_acbr.txt" they are
    // "roteiro_acbr.txt.pronto", ".parar" and ".log" in the same way.
    QString m_roteiro;
};

// Shows the tab whose caption starts with the text, as the user clicks it.
void mostraAba(QWidget& janela, const QString& aba)
{
    // The search goes through nested tab widgets too and stops at the first caption that fits, so
    // the text given must be long enough to tell the wanted tab from the others. Mnemonic
    // ampersands are removed before comparing.
    for (QTabWidget* t : janela.findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (t->tabText(i).remove(QLatin1Char('&')).startsWith(aba)) {
                t->setCurrentIndex(i);
                // Lets the page's change handlers and pending layout run before the caller looks
                // for fields on it.
                QCoreApplication::processEvents();
                return;
            }
    // FAIL leaves only this helper: the caller goes on to its next line, and the failure shows up
    // at the following HasFatalFailure() check.
    FAIL() << "no tab " << aba.toStdString();
}

// The emitter's window works on its own (sends, reads the replies, asks for the print) and
// closes itself once nothing waits: the user watches it.
void esperaEmissor(QDialog& janela)
{
    // Gives the window at most two minutes. Without the limit, an emitter waiting for a reply that
    // does not come would hang the whole run.
    QElapsedTimer t;
    t.start();
    while (janela.isVisible() && t.elapsed() < 120000) {
        // The window's timers and file reading advance only while events are processed, so this
        // call is what lets it work. The short sleep after it keeps the loop from using a full
        // processor core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    // Not fatal, so the scenario goes on to its database checks. The window's own text is printed
    // to show where it stopped.
    EXPECT_FALSE(janela.isVisible()) << "the emitter's window did not finish: " << vk::ui::dialogText(janela).toStdString();
}

// The delivered goods' NF-e as the shop's emitter keeps its XML: number 4521, series 1, this
// month, 1.845,30 of goods; its key built with its check digit.
QString xmlDaNotaEntregue(const QString& pasta, QString& chave)
{
    // One date feeds both the key's year and month and the XML's emission date, so the two cannot
    // disagree.
    const QDate hoje = QDate::currentDate();
    // The 43 digits before the check digit: state 43, year and month (4), CNPJ (14), model 55,
    // series 001, number 000004521, emission type 1 and the eight-digit code 20264521. That is 2 +
    // 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43. Changing the number means changing it here, in the XML's
    // nNF and in the checks on 4521.
    const QString base = QStringLiteral("43") + hoje.toString(QStringLiteral("yyMM")) + kEmissor + QStringLiteral("55001000004521") +
                         QStringLiteral("1") + QStringLiteral("20264521");
    chave = base + QString::number(vk::test::nfe::digitoChave(base));
    const QString caminho = QDir(pasta).filePath(QStringLiteral("nfe_4521.xml"));
    QFile f(caminho);
    // An empty path reports the failure. `chave` has been filled by then, so the caller must judge
    // by the returned path and not by the key.
    if (!f.open(QIODevice::WriteOnly)) return {};
    // The Id attribute is the key with "NFe" in front. The total of 1845.30 is what the CT-e's
    // entry must show as the value of the goods after reading this file.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
            "<infNFe Id=\"NFe" + chave.toLatin1() + "\" versao=\"4.00\"><ide><cUF>43</cUF><natOp>Venda</natOp><mod>55</mod><serie>1</serie>"
            "<nNF>4521</nNF><dhEmi>" + hoje.toString(Qt::ISODate).toLatin1() + "T09:30:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
            "<emit><CNPJ>" + kEmissor.toLatin1() + "</CNPJ><xNome>Mercado Primeiro Dia Ltda</xNome></emit>"
            "<dest><CNPJ>11444777000161</CNPJ><xNome>" + kRecebedor.toLatin1() + "</xNome></dest>"
            "<det nItem=\"1\"><prod><cProd>7891000100011</cProd><xProd>Cerveja Pilsen 350ml</xProd><CFOP>5102</CFOP>"
            "<vProd>1845.30</vProd></prod></det><total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vBCST>0.00</vBCST>"
            "<vST>0.00</vST><vProd>1845.30</vProd><vNF>1845.30</vNF></ICMSTot></total></infNFe></NFe></nfeProc>");
    return caminho;
}

} // namespace

// Runs the transport in the order its data needs: settings, then the registers, then the CT-e that
// uses them, then the MDF-e that carries the CT-e. It relies on earlier steps for the customer
// MARIA DA SILVA, the seller ANA PAULA, the category VAREJO and the desk `numeroCaixa`. Codes are
// read back from the databases after each window, and an ASSERT stops the step when something
// later parts need is absent.
void UmMes::passo5_Transporte()
{
    // Three databases take part: documents, registers and the desk in `app`, customers and their
    // titles in `rec`, and the emitter's settings, staging and states in `danfe`.
    const QString app = QStringLiteral("Aplicativo.vkq"), rec = QStringLiteral("RECEBER.VKQ"), danfe = QStringLiteral("Danfe.vkq");

    // --- the settings of the transport documents: the emitter's folder (the stand-in's), its
    // kind and the carrier's RNTRC.
    abreJanela(QStringLiteral("Configuraonotafiscaleletrnica1"), [this](QDialog& j) {
        digita(j, QStringLiteral("edtNRO_RNTRC"), QStringLiteral("45871236"));
        mostraAba(j, QString::fromUtf8("Outras"));
        escolhe(j, QStringLiteral("cmbTIPO_EMISSOR"), QStringLiteral("VKQ"));
        mostraAba(j, QString::fromUtf8("Endereços"));
        // The same folder is later given to the ACBrMonitor helper, so both kinds of document
        // travel through it.
        digita(j, QStringLiteral("edtPATH_COMUNICACAO_CTE"), pastaEmissor);
        foto(j, QStringLiteral("mes5_cte_configuracao"));
        clica(j, QStringLiteral("btnSalvar"));
        clica(j, QStringLiteral("btnFechar"));
    });
    const auto cfg = linhasSql(danfe, QStringLiteral("SELECT PATH_COMUNICACAO_CTE, TIPO_EMISSOR, NRO_RNTRC FROM CONFIGNFE"));
    // The rows are indexed right below, so a wrong count has to stop the step here.
    ASSERT_EQ(cfg.size(), 1);
    EXPECT_EQ(cfg[0][0].toString(), pastaEmissor);
    EXPECT_EQ(cfg[0][1].toString().trimmed(), QStringLiteral("VKQ"));
    EXPECT_EQ(cfg[0][2].toInt(), 45871236);

    // --- the nature of the freight, from the exit CFOPs' list.
    BotoesRegistro natureza;
    // The question this register asks on saving. It differs from window to window, so each
    // registration below sets its own.
    natureza.pergunta = QStringLiteral("Confirma natureza?");
    registra(QStringLiteral("NATUREZADEOPERAES1"), QStringLiteral("mes5_cte_natureza"), [](QDialog& j) {
        mostraAba(j, QStringLiteral("CFOP de saida"));
        digita(j, QStringLiteral("edtPesqCfop"), QStringLiteral("5.353"), 0);
        clica(j, QStringLiteral("btnOkNew"));
        escolhe(j, QStringLiteral("edtTipoPC"), QStringLiteral("OUTR^49"));
    }, natureza);
    // MAX takes the newest active nature, in case the CFOP already had one. When there is none the
    // NULL reads as 0, which the ASSERT below rejects.
    const int natureza5353 = valorSql(app, QStringLiteral("SELECT MAX(COD_NAT) FROM NATUREZA WHERE CFOP = '5.353' AND NAT_ATIVA = 'T'")).toInt();
    ASSERT_GT(natureza5353, 0);

    // --- the driver, the receiving company and the truck.
    BotoesRegistro funcionario;
    funcionario.pergunta = QString::fromUtf8("Confirma funcionário?");
    registra(QStringLiteral("FUNCIONRIOS1"), QStringLiteral("mes5_cte_motorista"), [](QDialog& j) {
        digita(j, QStringLiteral("edtNome"), kMotorista);
        digita(j, QStringLiteral("edtCPF_FUN"), QStringLiteral("111.444.777-35"));
        digita(j, QStringLiteral("edtCID_FUN"), QStringLiteral("PORTO ALEGRE"));
        digita(j, QStringLiteral("edtUF_FUN"), QStringLiteral("RS"));
    }, funcionario);
    const int motorista = valorSql(app, QStringLiteral("SELECT MAX(COD_MEC) FROM MECANICO WHERE NOM_MEC = :n"), {{QStringLiteral("n"), kMotorista}}).toInt();
    ASSERT_GT(motorista, 0);

    BotoesRegistro semPergunta;
    // Cleared because this register is saved without a question to confirm, unlike the others
    // here.
    semPergunta.pergunta.clear();
    registra(QStringLiteral("CADASTRO1"), QStringLiteral("mes5_cte_cliente"), [](QDialog& j) {
        clica(j, QStringLiteral("edtTipoCli_1"));
        digita(j, QStringLiteral("edtNomeF"), kRecebedor);
        // The same CNPJ as the recipient in the delivered NF-e's XML, there in bare digits and
        // here with its punctuation. The two have to be changed together.
        digita(j, QStringLiteral("edtCNPJ"), QStringLiteral("11.444.777/0001-61"));
        digita(j, QStringLiteral("edtIe"), QStringLiteral("0290123456"));
        digita(j, QStringLiteral("edtENDERECO"), QStringLiteral("RUA SINIMBU, 1200"));
        digita(j, QStringLiteral("edtBAIRRO"), QStringLiteral("CENTRO"));
        digita(j, QStringLiteral("edtCepF"), QStringLiteral("95020-000"));
        digita(j, QStringLiteral("edtCIDADE"), QStringLiteral("CAXIAS DO SUL"));
        digita(j, QStringLiteral("edtUF"), QStringLiteral("RS"));
        digita(j, QStringLiteral("edtFONE1"), QStringLiteral("(54) 3221-4455"));
        escolhe(j, QStringLiteral("edtCategoriaF"), QStringLiteral("VAREJO"));
    }, semPergunta);
    const int recebedor = valorSql(rec, QStringLiteral("SELECT MAX(CODIGO) FROM CLIENTES WHERE NOME = :n AND ATIVO = 'A'"), {{QStringLiteral("n"), kRecebedor}}).toInt();
    ASSERT_GT(recebedor, 0);
    // The sender is not registered here but comes from an earlier step. MIN settles on a single
    // code should the name occur more than once.
    const int remetente = valorSql(rec, QStringLiteral("SELECT MIN(CODIGO) FROM CLIENTES WHERE NOME = 'MARIA DA SILVA'")).toInt();
    ASSERT_GT(remetente, 0);

    BotoesRegistro veiculo;
    veiculo.pergunta = QString::fromUtf8("Confirma veículo?");
    registra(QStringLiteral("VeculosparaCTE1"), QStringLiteral("mes5_cte_veiculo"), [](QDialog& j) {
        digita(j, QStringLiteral("edtVeiculo"), QStringLiteral("CAMINHAO TOCO BAU"));
        digita(j, QStringLiteral("edtPlaca"), kPlaca);
        digita(j, QStringLiteral("edtUfVei"), QStringLiteral("RS"));
        digita(j, QStringLiteral("edtRenavam"), QStringLiteral("00123456789"));
        digita(j, QStringLiteral("edttara"), QStringLiteral("5200"));
        digita(j, QStringLiteral("edtCapKg"), QStringLiteral("8000"));
        digita(j, QStringLiteral("edtCapM3"), QStringLiteral("40"));
        escolhe(j, QStringLiteral("edtTpRoda"), QStringLiteral("2 - Toco"));
        escolhe(j, QStringLiteral("edtTpCAr"), QStringLiteral("2 - Fechada"));
    }, veiculo);
    // The plate together with COD_CLI = 0 finds the truck just registered. The kind and body
    // chosen as "2 - Toco" and "2 - Fechada" are stored as the number 2, while TP_PRO_TER and
    // TP_VEIC were not filled in above, so their checks cover what the window stores by itself.
    const auto caminhao = linhasSql(app, QStringLiteral("SELECT COD_VEI, TP_PRO_TER, TP_VEIC, TP_RODA, TP_CARROC FROM VEICULOS WHERE PLA_VEI = :p AND COD_CLI = 0"),
                                    {{QStringLiteral("p"), kPlaca}});
    ASSERT_EQ(caminhao.size(), 1);
    const int codVeiculo = caminhao[0][0].toInt();
    EXPECT_EQ(caminhao[0][1].toString(), QStringLiteral("P"));
    EXPECT_EQ(caminhao[0][2].toInt(), 0);
    EXPECT_EQ(caminhao[0][3].toInt(), 2);
    EXPECT_EQ(caminhao[0][4].toInt(), 2);

    // --- the CT-e typed in its entry, opened from the list's Incluir.
    const int ultimoCte = valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_CTE), 0) FROM CTE")).toInt();
    // The fiscal number is a separate count for each model, hence the filter on 57. The first
    // print must give this value plus one.
    const int ultimoNumeroCte = valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_NOTA_CTE), 0) FROM CTE WHERE MODELO_CTE = 57")).toInt();
    const int titulosAntes = valorSql(rec, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")).toInt();
    QString chaveNota;
    const QString xml = xmlDaNotaEntregue(folder(), chaveNota);
    ASSERT_FALSE(xml.isEmpty());
    const QDate hoje = QDate::currentDate();
    abreJanela(QStringLiteral("ConhecimentodetransporteeletrnicoCTE1"), [&](QDialog& lista) {
        // The handler for the entry window is set up before btnIncluir is clicked further down,
        // because that click opens the window and the handler must already be waiting for it.
        esperaJanela(QString::fromUtf8("Digitação de conhecimento de transporte eletrônico"), [&](QDialog& e) {
            // The concrete type is needed to reach gridUnidade, a member of the form. The ASSERT
            // after it leaves this handler only.
            auto* form = dynamic_cast<TfrmCteDig*>(&e);
            ASSERT_NE(form, nullptr);
            clica(e, QStringLiteral("btnIncluirCte"));
            mostraAba(e, QStringLiteral("Dados"));
            escolhe(e, QStringLiteral("edtNat"), QString::fromUtf8("PRESTA"));
            // The CFOP is not typed: it comes from the nature just chosen, stored as "5.353" and
            // shown here without the point.
            EXPECT_EQ(campo<QLineEdit>(e, QStringLiteral("EDTCFOP"))->text(), QStringLiteral("5353"));
            // The towns of the service from the city search.
            respondeCidade(dialogs, QStringLiteral("RS"), QStringLiteral("PORTO ALE"));
            clica(e, QStringLiteral("btnBuscaCidadeini"));
            respondeCidade(dialogs, QStringLiteral("RS"), QStringLiteral("CAXIAS DO S"));
            clica(e, QStringLiteral("btnBuscaCidadeFim"));
            EXPECT_EQ(campo<QLineEdit>(e, QStringLiteral("edtCidIni"))->text(), QStringLiteral("PORTO ALEGRE"));
            EXPECT_EQ(campo<QLineEdit>(e, QStringLiteral("edtCidFim"))->text(), QStringLiteral("CAXIAS DO SUL"));
            escolhe(e, QStringLiteral("edtTomador"), QString::fromUtf8("3 - Destinatário"));
            escolhe(e, QStringLiteral("edtVendedor"), QStringLiteral("ANA PAULA"));
            foto(e, QStringLiteral("mes5_cte_dados"));

            mostraAba(e, QStringLiteral("Remetente"));
            escolhe(e, QStringLiteral("edtRemetente"), QStringLiteral("MARIA DA SILVA"));
            escolhe(e, QStringLiteral("edtDestinatario"), kRecebedor);
            foto(e, QStringLiteral("mes5_cte_partes"));

            // The delivered NF-e from its XML file; one unit of load.
            mostraAba(e, QStringLiteral("Notas Fiscais"));
            respondeArquivo(dialogs, xml);
            clica(e, QStringLiteral("btnxml"));
            // Shows that the XML was read: the file's 1845.30 appears in the Brazilian format.
            EXPECT_EQ(campo<QLineEdit>(e, QStringLiteral("edtVlrTotMercad"))->text(), QStringLiteral("1.845,30"));
            digita(e, QStringLiteral("edtProdPredo"), QStringLiteral("BEBIDAS"));
            vk::ui::ItemGrid* unidades = form->gridUnidade;
            unidades->setFocus();
            // Insert opens the grid's first row, which the next lines fill. The grid needs the
            // focus first, as a user's would have it.
            QTest::keyClick(unidades, Qt::Key_Insert);
            // Columns are found by their caption, so moving them in the grid does not break the
            // test.
            digitaCelula(unidades, 0, coluna(unidades, QString::fromUtf8("Código")), QStringLiteral("1"), 0);
            digitaCelula(unidades, 0, coluna(unidades, QString::fromUtf8("Descrição")), QStringLiteral("PESO BRUTO"), 0);
            digitaCelula(unidades, 0, coluna(unidades, QStringLiteral("Quantidade")), QStringLiteral("250"), 0);
            foto(e, QStringLiteral("mes5_cte_notas"));

            // Freight, toll and others; FOB in two instalments of the receiver.
            mostraAba(e, QStringLiteral("Valores"));
            digita(e, QStringLiteral("edtValorFrete"), QStringLiteral("350,00"));
            digita(e, QStringLiteral("edtValorPedagio"), QStringLiteral("24,90"));
            digita(e, QStringLiteral("edtValorOutros"), QStringLiteral("5,11"));
            // 350,00 + 24,90 + 5,11 = 380,01. The odd cent is useful, as it makes the split into
            // two instalments uneven.
            EXPECT_EQ(campo<QLineEdit>(e, QStringLiteral("edtValorTotalServico"))->text(), QStringLiteral("380,01"));
            escolhe(e, QStringLiteral("edtFormaPgto"), QStringLiteral("1 - FOB"));
            escolhe(e, QStringLiteral("edtQuemPaga"), QString::fromUtf8("1 - Destinatário"));
            // The window proposes the first due date by itself, 30 days from today, and the titles
            // are later checked against the same date.
            EXPECT_EQ(campo<QDateEdit>(e, QStringLiteral("edtDataVenc"))->date(), hoje.addDays(30));
            digita(e, QStringLiteral("edtVezes"), QStringLiteral("2"));
            foto(e, QStringLiteral("mes5_cte_valores"));

            mostraAba(e, QStringLiteral("Seguro"));
            digita(e, QStringLiteral("edtNomeSeg"), QStringLiteral("SEGURADORA DO SUL"));
            digita(e, QStringLiteral("edtNApol"), QStringLiteral("AP-2026-55"));
            escolhe(e, QStringLiteral("edtVeic1"), QStringLiteral("CAMINHAO TOCO BAU"));
            escolhe(e, QStringLiteral("edtMotorista"), kMotorista);
            foto(e, QStringLiteral("mes5_cte_seguro_veiculos"));

            dialogs.expect(QStringLiteral("Confirma CTe ?")).click(QStringLiteral("Confirma"));
            clica(e, QStringLiteral("btnConfirmaCte"));
        });
        clica(lista, QStringLiteral("btnIncluir"));
        // An ASSERT inside the entry's handler ends only that handler, so its failure has to be
        // looked for here before the stored rows are read.
        ASSERT_FALSE(HasFatalFailure());
        // An answer still queued means that an expected question did not appear, and it could
        // otherwise be given to a later window.
        ASSERT_EQ(dialogs.pending(), 0);
        const int codigo = valorSql(app, QStringLiteral("SELECT MAX(NRO_CTE) FROM CTE WHERE MODELO_CTE = 57")).toInt();
        ASSERT_GT(codigo, ultimoCte) << "the CT-e was not stored";
        // Bound to :c in the queries that follow, which look the document up by its internal code
        // because it has no fiscal number yet.
        const QVariantMap cod{{QStringLiteral("c"), codigo}};

        // Stored once: the row (number 0, not printed, CST 103 of a Simples Nacional shop), its
        // lines, the two titles of the receiver and the desk's entry of a credit freight.
        const auto cte = linhasSql(app, QStringLiteral("SELECT NRO_NOTA_CTE, CTE_IMP, COD_NAT, CFOP_NAT, CID_INI, UF_INI, CID_FIM, UF_FIM, COD_REMET, "
                                                       "COD_DESTI, COD_MOTORISTA, FOR_PAG, QUEM_PAGA, TOMADOR, VLR_FRE, VLR_PEDG, VLR_OUT, VLR_TOT, "
                                                       "VLR_TOT_MERC, CST_ICMS, VLR_ICMS FROM CTE WHERE NRO_CTE = :c"),
                                   cod);
        ASSERT_EQ(cte.size(), 1);
        const QVariantList& c = cte[0];
        EXPECT_EQ(c[0].toInt(), 0);
        EXPECT_EQ(c[1].toString(), QStringLiteral("F"));
        EXPECT_EQ(c[2].toInt(), natureza5353);
        EXPECT_EQ(c[3].toString().remove(QLatin1Char('.')), QStringLiteral("5353"));
        // Joining the four values lets one comparison show the whole route when it fails.
        EXPECT_EQ(QStringList({c[4].toString(), c[5].toString(), c[6].toString(), c[7].toString()}).join(QLatin1Char('|')),
                  QStringLiteral("PORTO ALEGRE|RS|CAXIAS DO SUL|RS"));
        EXPECT_EQ(c[8].toInt(), remetente);
        EXPECT_EQ(c[9].toInt(), recebedor);
        EXPECT_EQ(c[10].toInt(), motorista);
        // Payment form, payer and service taker are stored as the leading number of the choice: "1
        // - FOB" gives 1, "1 - Destinatário" gives 1 and "3 - Destinatário" gives 3.
        EXPECT_EQ(c[11].toInt(), 1);
        EXPECT_EQ(c[12].toInt(), 1);
        EXPECT_EQ(c[13].toInt(), 3);
        EXPECT_EQ(reais(c[14]), QStringLiteral("350.00"));
        EXPECT_EQ(reais(c[15]), QStringLiteral("24.90"));
        EXPECT_EQ(reais(c[16]), QStringLiteral("5.11"));
        EXPECT_EQ(reais(c[17]), QStringLiteral("380.01"));
        EXPECT_EQ(reais(c[18]), QStringLiteral("1845.30"));
        EXPECT_EQ(c[19].toInt(), 103);
        EXPECT_EQ(reais(c[20]), QStringLiteral("0.00"));
        // The note 1, the vehicle advancing the counter first (3), the unit going on (3), the
        // insurance 1.
        const auto itens = linhasSql(app, QStringLiteral("SELECT ROTULO_ITEM, NRO_ITEM, CHAVE_NFE, NRO_NOTA, MOD_NOTA, VLR_TOT, COD_VEICULO, COD_UNIDADE, "
                                                         "TIPO_MEDIDA, QV_CARGA, NOME_SEG FROM CTE_ITEM WHERE NRO_CTE = :c ORDER BY ROTULO_ITEM, NRO_ITEM"),
                                     cod);
        // Ordering by label fixes the positions used below: NOTA, SEGURO, UNIDADE, VEICULO as rows
        // 0 to 3. The indexes depend on that alphabetical order.
        ASSERT_EQ(itens.size(), 4);
        // Trimmed so that blanks padding a column do not upset the joined texts, such as "UNIDADE"
        // and "3" giving "UNIDADE3".
        auto texto = [&](int linha, int col) { return itens[linha][col].toString().trimmed(); };
        EXPECT_EQ(texto(0, 0) + texto(0, 1), QStringLiteral("NOTA1"));
        EXPECT_EQ(texto(0, 2), chaveNota);
        EXPECT_EQ(itens[0][3].toInt(), 4521);
        EXPECT_EQ(itens[0][4].toInt(), 55);
        EXPECT_EQ(reais(itens[0][5]), QStringLiteral("1845.30"));
        EXPECT_EQ(texto(1, 0) + texto(1, 1) + QLatin1Char('|') + texto(1, 10), QStringLiteral("SEGURO1|SEGURADORA DO SUL"));
        EXPECT_EQ(texto(2, 0) + texto(2, 1) + QLatin1Char('|') + texto(2, 7) + QLatin1Char('|') + texto(2, 8) + QLatin1Char('|') + reais(itens[2][9]),
                  QStringLiteral("UNIDADE3|1|PESO BRUTO|250.00"));
        EXPECT_EQ(texto(3, 0) + texto(3, 1), QStringLiteral("VEICULO3"));
        EXPECT_EQ(itens[3][6].toInt(), codVeiculo);
        const auto titulos = linhasSql(rec, QStringLiteral("SELECT NRO_PAR, COD_CLI, VLR_PAR, DATA_VEN, OBS_TIT FROM CONTASARECEBER "
                                                           "WHERE TIPO_OP = 'CTE' AND NUMERO_OP = :n ORDER BY NRO_PAR"),
                                       {{QStringLiteral("n"), QString::number(codigo)}});
        ASSERT_EQ(titulos.size(), 2);
        // The count over the whole table catches titles stored under another operation, which the
        // filtered query above would miss.
        EXPECT_EQ(valorSql(rec, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER")).toInt(), titulosAntes + 2);
        const QDate vence = hoje.addDays(30);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(titulos[p][0].toInt(), p + 1);
            EXPECT_EQ(titulos[p][1].toInt(), recebedor);
            EXPECT_EQ(reais(titulos[p][2]), p == 0 ? QStringLiteral("190.00") : QStringLiteral("190.01")); // R2(380.01 / 2) ties to even, the last the rest
            // The first title falls on the proposed date and the second a calendar month later,
            // not 30 days later. addMonths moves to the last day of a shorter month: 31 March
            // gives 30 April.
            EXPECT_EQ(titulos[p][3].toDate(), vence.addMonths(p));
            EXPECT_EQ(titulos[p][4].toString().trimmed(), QStringLiteral("Par Ref CTE:") + QString::number(codigo));
        }
        const auto caixa = linhasSql(app, QStringLiteral("SELECT VLR_LAN, NRO_CAI FROM HISTORICOCAIXA WHERE TIP_LAN = 4 AND HIS_CAI = :h"),
                                     {{QStringLiteral("h"), QStringLiteral("CTE a prazo %1  %2").arg(codigo).arg(kRecebedor).left(60)}});
        ASSERT_EQ(caixa.size(), 1);
        // The desk gets a single entry with the full freight, not one for each instalment.
        EXPECT_EQ(reais(caixa[0][0]), QStringLiteral("380.01"));
        EXPECT_EQ(caixa[0][1].toInt(), numeroCaixa);

        // Sent from the list: numbered at its first print, staged, taken by the emitter and
        // authorised; the key the emitter built is kept and nothing stays staged.
        const int encenadasAntes = valorSql(danfe, QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt();
        // The handler is set before the print is clicked, as the emitter's window opens from that
        // click and is then watched until it closes.
        esperaJanela(QString::fromUtf8("Conhecimento de Transporte Eletrônico"), [](QDialog& emissor) { esperaEmissor(emissor); });
        clica(lista, QStringLiteral("BtnImprime"));
        ASSERT_EQ(dialogs.pending(), 0);
        const auto emitido = linhasSql(app, QStringLiteral("SELECT NRO_NOTA_CTE, SERIE_CTE, CTE_IMP, CHAVE_CTE FROM CTE WHERE NRO_CTE = :c"), cod);
        ASSERT_EQ(emitido.size(), 1);
        const int numero = emitido[0][0].toInt(), serie = emitido[0][1].toInt();
        EXPECT_EQ(numero, ultimoNumeroCte + 1);
        EXPECT_EQ(emitido[0][2].toString(), QStringLiteral("T"));
        const QString chave = emitido[0][3].toString().trimmed();
        EXPECT_TRUE(chaveConfere(chave)) << chave.toStdString();
        // The first 25 digits are state (2), year and month (4), CNPJ (14), model (2) and series
        // (3), so series 1 must appear as 001. The nine after them are the number, 12 being
        // 000000012.
        EXPECT_EQ(chave.left(25), QStringLiteral("43") + hoje.toString(QStringLiteral("yyMM")) + kEmissor + QStringLiteral("57") +
                                      QString::number(serie).rightJustified(3, QLatin1Char('0')));
        EXPECT_EQ(chave.mid(25, 9), QString::number(numero).rightJustified(9, QLatin1Char('0')));
        // In this database NRO_CTE holds the fiscal number, not the internal code, so the lookup
        // goes by number, series and model.
        const auto estado = linhasSql(danfe, QStringLiteral("SELECT STATUS_CTE, CHAVE_CTE FROM DANFECTE WHERE NRO_CTE = :n AND SERIE_CTE = :s "
                                                            "AND MODELO_CTE = 57"),
                                      {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}});
        ASSERT_EQ(estado.size(), 1);
        EXPECT_GE(estado[0][0].toInt(), 2);
        EXPECT_EQ(estado[0][1].toString().trimmed(), chave);
        EXPECT_EQ(valorSql(danfe, QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), encenadasAntes);
        foto(lista, QStringLiteral("mes5_cte_lista"));
    });
    // Fatal failures inside the list's handler do not leave this method by themselves. The MDF-e
    // needs an authorised CT-e, so the step stops here without one.
    ASSERT_FALSE(HasFatalFailure());
    // Read again because the values found above were local to the list's handler.
    const int codigoCte = valorSql(app, QStringLiteral("SELECT MAX(NRO_CTE) FROM CTE WHERE MODELO_CTE = 57")).toInt();
    const QString chaveCte = valorSql(app, QStringLiteral("SELECT CHAVE_CTE FROM CTE WHERE NRO_CTE = :c"), {{QStringLiteral("c"), codigoCte}}).toString().trimmed();
    // The key is typed into the manifest below, so an absent or cut one stops the step here
    // instead of failing there less clearly.
    ASSERT_EQ(chaveCte.size(), 44);
    const int numeroCte = valorSql(app, QStringLiteral("SELECT NRO_NOTA_CTE FROM CTE WHERE NRO_CTE = :c"), {{QStringLiteral("c"), codigoCte}}).toInt();
    const int serieCte = valorSql(app, QStringLiteral("SELECT SERIE_CTE FROM CTE WHERE NRO_CTE = :c"), {{QStringLiteral("c"), codigoCte}}).toInt();

    // --- the MDF-e carrying the CT-e, through ACBrMonitor's stand-in on the same folder.
    MonitorAcbr acbr;
    // Started only now, with the CT-e already authorised, and kept running until the manifest is
    // closed, since both the sending and the closing need its answers.
    acbr.inicia(pastaEmissor, QDir(folder()).filePath(QStringLiteral("roteiro_acbr.txt")));
    ASSERT_FALSE(HasFatalFailure());
    // Model 58 has its own numbering, so the last number is read apart from the CT-e's.
    const int ultimoNumeroMdfe = valorSql(app, QStringLiteral("SELECT COALESCE(MAX(NRO_NOTA_CTE), 0) FROM CTE WHERE MODELO_CTE = 58")).toInt();
    abreJanela(QStringLiteral("ManifestaodeDocumentoFiscalMDFe1"), [&](QDialog& lista) {
        esperaJanela(QString::fromUtf8("Lançamento de MDF-e"), [&](QDialog& e) {
            clica(e, QStringLiteral("btnIncluir"));
            escolhe(e, QStringLiteral("edtcontratante"), kRecebedor);
            // The CT-e typed in the item panel as its list shows it; the towns from the city
            // search, the CEPs typed.
            mostraAba(e, QStringLiteral("Notas Fiscais"));
            clica(e, QStringLiteral("btnIncluirItem"));
            escolhe(e, QStringLiteral("edtModelo"), QStringLiteral("57"));
            digita(e, QStringLiteral("edtNumero"), QString::number(numeroCte));
            digita(e, QStringLiteral("edtSerie"), QString::number(serieCte));
            digita(e, QStringLiteral("edtChave"), chaveCte);
            digita(e, QStringLiteral("edtPeso"), QStringLiteral("250"));
            digita(e, QStringLiteral("edtValorTotal"), QStringLiteral("380,01"));
            // The item has to be saved for its value to reach the manifest: the total checked on
            // the Valores tab, 380,01, comes from this line.
            clica(e, QStringLiteral("btnSalvaItem"));
            foto(e, QStringLiteral("mes5_mdfe_documentos"));
            mostraAba(e, QStringLiteral("Dados"));
            respondeCidade(dialogs, QStringLiteral("RS"), QStringLiteral("PORTO ALE"));
            clica(e, QStringLiteral("btnBuscaCidadeini"));
            respondeCidade(dialogs, QStringLiteral("RS"), QStringLiteral("CAXIAS DO S"));
            clica(e, QStringLiteral("btnBuscaCidadeFim"));
            EXPECT_EQ(campo<QLineEdit>(e, QStringLiteral("edtCidIni"))->text(), QStringLiteral("PORTO ALEGRE"));
            EXPECT_EQ(campo<QLineEdit>(e, QStringLiteral("edtCidFim"))->text(), QStringLiteral("CAXIAS DO SUL"));
            digita(e, QStringLiteral("edtCepIn"), QStringLiteral("90010000"));
            digita(e, QStringLiteral("edtCepFim"), QStringLiteral("95020000"));
            foto(e, QStringLiteral("mes5_mdfe_dados"));
            mostraAba(e, QStringLiteral("Valores"));
            EXPECT_EQ(campo<QLineEdit>(e, QStringLiteral("edtValorTotalServico"))->text(), QStringLiteral("380,01"));
            mostraAba(e, QStringLiteral("Seguro"));
            escolhe(e, QStringLiteral("edtVeic1"), QStringLiteral("CAMINHAO TOCO BAU"));
            escolhe(e, QStringLiteral("edtMotorista"), kMotorista);
            foto(e, QStringLiteral("mes5_mdfe_veiculos"));
            dialogs.expect(QStringLiteral("Confirma MDFe ?")).click(QStringLiteral("Confirma"));
            clica(e, QStringLiteral("btnConfirma"));
        });
        clica(lista, QStringLiteral("btnIncluir"));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(dialogs.pending(), 0);
        const int codigo = valorSql(app, QStringLiteral("SELECT MAX(NRO_CTE) FROM CTE WHERE MODELO_CTE = 58")).toInt();
        // Both models share the internal code, so the new manifest must have a higher one than the
        // CT-e stored before it.
        ASSERT_GT(codigo, codigoCte) << "the MDF-e was not stored";
        const QVariantMap cod{{QStringLiteral("c"), codigo}};
        const auto mdfe = linhasSql(app, QStringLiteral("SELECT NRO_NOTA_CTE, STATUS, COD_REMET, COD_EXPED, COD_RECEB, VLR_TOT, CID_INI, CID_FIM, "
                                                        "CARAC_SERV, CARAC_ADC, COD_MOTORISTA FROM CTE WHERE NRO_CTE = :c"),
                                    cod);
        ASSERT_EQ(mdfe.size(), 1);
        EXPECT_EQ(mdfe[0][0].toInt(), 0);
        EXPECT_EQ(mdfe[0][1].toString().trimmed(), QStringLiteral("0-Aguardando"));
        // For a manifest the contracting company chosen in the entry is kept in COD_REMET, the
        // sender's column of a CT-e.
        EXPECT_EQ(mdfe[0][2].toInt(), recebedor);
        EXPECT_EQ(mdfe[0][3].toInt(), 0); // NF-e carried
        EXPECT_EQ(mdfe[0][4].toInt(), 1); // CT-e carried
        EXPECT_EQ(reais(mdfe[0][5]), QStringLiteral("380.01"));
        EXPECT_EQ(mdfe[0][6].toString().trimmed(), QStringLiteral("PORTO ALEGRE"));
        EXPECT_EQ(mdfe[0][7].toString().trimmed(), QStringLiteral("CAXIAS DO SUL"));
        // The two CEPs are kept in CARAC_SERV and CARAC_ADC. They were typed as bare digits and
        // are stored formatted: 90010000 becomes 90.010-000.
        EXPECT_EQ(mdfe[0][8].toString().trimmed(), QStringLiteral("90.010-000"));
        EXPECT_EQ(mdfe[0][9].toString().trimmed(), QStringLiteral("95.020-000"));
        EXPECT_EQ(mdfe[0][10].toInt(), motorista);
        const auto linhas = linhasSql(app, QStringLiteral("SELECT ROTULO_ITEM, NRO_ITEM, CHAVE_NFE, MOD_NOTA, COD_VEICULO FROM CTE_ITEM WHERE NRO_CTE = :c "
                                                          "ORDER BY ROTULO_ITEM, NRO_ITEM"),
                                      cod);
        // Ordered by label again: NOTA, SEGURO, VEICULO. The insurance row is there although no
        // insurer was typed, and the NOTA row keeps the CT-e's key in CHAVE_NFE, with model 57
        // telling what it is.
        ASSERT_EQ(linhas.size(), 3);
        EXPECT_EQ(linhas[0][0].toString().trimmed(), QStringLiteral("NOTA"));
        EXPECT_EQ(linhas[0][2].toString().trimmed(), chaveCte);
        EXPECT_EQ(linhas[0][3].toInt(), 57);
        EXPECT_EQ(linhas[1][0].toString().trimmed(), QStringLiteral("SEGURO"));
        EXPECT_EQ(linhas[2][0].toString().trimmed(), QStringLiteral("VEICULO"));
        EXPECT_EQ(linhas[2][1].toInt(), 99999);
        EXPECT_EQ(linhas[2][4].toInt(), codVeiculo);

        // Sent: ACBrMonitor's answer authorises it ("1-Ativo", its key checked here).
        esperaJanela(QString::fromUtf8("Conhecimento de Transporte Eletrônico"), [](QDialog& emissor) { esperaEmissor(emissor); });
        clica(lista, QStringLiteral("BtnImprime"));
        ASSERT_EQ(dialogs.pending(), 0);
        const auto emitido = linhasSql(app, QStringLiteral("SELECT NRO_NOTA_CTE, SERIE_CTE, CTE_IMP, STATUS, CHAVE_CTE FROM CTE WHERE NRO_CTE = :c"), cod);
        ASSERT_EQ(emitido.size(), 1);
        const int numero = emitido[0][0].toInt(), serie = emitido[0][1].toInt();
        EXPECT_EQ(numero, ultimoNumeroMdfe + 1);
        EXPECT_EQ(emitido[0][2].toString(), QStringLiteral("T"));
        EXPECT_EQ(emitido[0][3].toString().trimmed(), QStringLiteral("1-Ativo"));
        const QString chave = emitido[0][4].toString().trimmed();
        EXPECT_TRUE(chaveConfere(chave)) << chave.toStdString();
        // Built like the CT-e's key, with 58 in the model's place.
        EXPECT_EQ(chave.left(25), QStringLiteral("43") + hoje.toString(QStringLiteral("yyMM")) + kEmissor + QStringLiteral("58") +
                                      QString::number(serie).rightJustified(3, QLatin1Char('0')));
        EXPECT_EQ(chave.mid(25, 9), QString::number(numero).rightJustified(9, QLatin1Char('0')));
        foto(lista, QStringLiteral("mes5_mdfe_lista"));

        // The trip over, the manifest is closed at the unloading town.
        dialogs.expect(QStringLiteral("Encerrar MDFe ?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QStringLiteral("MDFE: %1  Serie: %2").arg(numero).arg(serie)).accept();
        clica(lista, QStringLiteral("btnEncerraMdfe"));
        ASSERT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT STATUS FROM CTE WHERE NRO_CTE = :c"), cod).toString().trimmed(), QStringLiteral("2-Encerrado"));
        EXPECT_EQ(valorSql(danfe, QStringLiteral("SELECT STATUS_CTE FROM DANFECTE WHERE NRO_CTE = :n AND SERIE_CTE = :s AND MODELO_CTE = 58"),
                           {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}})
                      .toInt(),
                  8);
        // The state in the databases alone would not show that the emitter was asked, so the
        // command is looked for in the helper's log. Only its name and first argument, the key in
        // quotes, are compared.
        EXPECT_TRUE(acbr.registro().contains("MDFE.ENCERRARMDFE(\"" + chave.toLatin1() + "\"")) << acbr.registro().toStdString();
        foto(lista, QStringLiteral("mes5_mdfe_encerrado"));
    });
    // Stops the helper as soon as it is no longer needed. The destructor then finds nothing left
    // to do.
    acbr.para();
}

} // namespace vk::test
