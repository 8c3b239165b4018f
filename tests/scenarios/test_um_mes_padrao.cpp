// A shop's month on the installation's defaults: from an empty data folder, with no setting
// written by the test, a newcomer runs the month's tasks through the windows as they come on a
// new installation: a purchase typed by hand, a supplier's NF-e XML imported with no emitter set
// up (the file taken and the note stored whole, no manifestation sent), a hand entry in the cash
// book, a service order billed and its instalment received late with interest, the supplier's
// duplicates paid through the general cash book, and an NF-e on credit: issued first with no
// emitter (the message names what to set up and where), then the emitter set in its window as
// the README says, the invoice issued and its slips printed. The program folder is an
// installation's (the program's own files, no maker's library, no scale).
#include "UmMes.h"

#include <fiscal/nfe/frmNFE_2G.h>
#include <platform/ui/DataGrid.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasDigBDv40.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QTabBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cmath>

namespace vk::test {

namespace {

const QString kApp = QStringLiteral("Aplicativo.vkq");

class UmMesPadrao : public UmMes {
protected:
    void SetUp() override
    {
        UmMes::SetUp();
        if (HasFatalFailure()) return;
        usaPastaDeInstalacao();
        pastaDasFotos = QStringLiteral("um_mes_padrao");
    }

    // The first day's products in their register, in a department of the shop's own, on the
    // installation's taxes.
    void registraProdutos()
    {
        registra(QStringLiteral("DEPARTAMENTOS1"), QString(), [](QDialog& j) { digita(j, QStringLiteral("edtNome"), QStringLiteral("MERCEARIA")); });
        BotoesRegistro mercadoria;
        mercadoria.pergunta.clear();
        mercadoria.salvar = QStringLiteral("btnSalvaMer");
        for (const Produto& p : produtos())
            registra(QStringLiteral("PRODUTOS1"), QString(), [&](QDialog& j) {
                digitaNaAba(j, QStringLiteral("edtCOD_BAR"), p.barras);
                digitaNaAba(j, QStringLiteral("edtNOM_MER"), p.nome);
                escolhe(j, QStringLiteral("cmbDEP_MER"), QStringLiteral("MERCEARIA"));
                digitaNaAba(j, QStringLiteral("edtQTD_EST"), p.estoque);
                digitaNaAba(j, QStringLiteral("edtUNI_MER"), p.unidade);
                digitaNaAba(j, QStringLiteral("edtCOD_NCM"), p.ncm);
                digitaNaAba(j, QStringLiteral("edtValorOriginal"), p.custo);
                digitaNaAba(j, QStringLiteral("edtLUCRO"), p.margem);
                EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtVLR_VEN"))->text(), p.preco) << p.nome.toStdString();
            }, mercadoria);
        for (const Produto& p : produtos())
            EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), p.barras}}).toInt(), 1)
                << p.nome.toStdString();
    }

    // A supplier of the shop's state in its register, with the group it belongs to.
    int registraFornecedor(const QString& nome, const QString& cnpj)
    {
        BotoesRegistro semPergunta;
        semPergunta.pergunta.clear();
        if (valorSql(kApp, QStringLiteral("SELECT COUNT(*) FROM CATFORNECEDOR WHERE NOM_CAT = 'ALIMENTOS'")).toInt() == 0)
            registra(QStringLiteral("GRUPODEFORNECEDORES1"), QString(), [](QDialog& j) {
                digita(j, QStringLiteral("EdtCategoria"), QStringLiteral("ALIMENTOS"));
            });
        registra(QStringLiteral("FORNECEDORES1"), QString(), [&](QDialog& j) {
            clica(j, QStringLiteral("edtTipoCli_1"));
            escolhe(j, QStringLiteral("edtCategoriaF"), QStringLiteral("ALIMENTOS"));
            digita(j, QStringLiteral("edtNome"), nome);
            digita(j, QStringLiteral("edtENDERECO"), QStringLiteral("AVENIDA DAS INDÚSTRIAS, 1500"));
            digita(j, QStringLiteral("edtBAIRRO"), QStringLiteral("NAVEGANTES"));
            digita(j, QStringLiteral("edtCep"), QStringLiteral("90240-000"));
            digita(j, QStringLiteral("edtNOM_CIDADE"), QStringLiteral("PORTO ALEGRE"));
            digita(j, QStringLiteral("edtUF_CIDADE"), QStringLiteral("RS"));
            digita(j, QStringLiteral("edtCNPJ"), cnpj);
        }, semPergunta);
        return valorSql(kApp, QStringLiteral("SELECT CODIGO FROM FORNECEDORES WHERE NOME = :n"), {{QStringLiteral("n"), nome}}).toInt();
    }

    // A purchase typed from the paper note: supplier, number, nature (the installation's 1.102),
    // one item by its barcode, two duplicates.
    void compraDigitada(int fornecedor)
    {
        const Produto& leite = produtos()[1];
        const double estoqueAntes =
            valorSql(kApp, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), leite.barras}}).toDouble();
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        abreJanela(QStringLiteral("COMPRAS3"), [&](QDialog& lista) {
            esperaJanela(QStringLiteral("Compras"), [&](QDialog& form) {
                // The form is the window the clerk types in: leaving a box runs its step.
                QApplication::setActiveWindow(&form);
                clica(form, QStringLiteral("btnIncluir"));
                auto* fornecedores = campo<QComboBox>(form, QStringLiteral("edtFornec"));
                ASSERT_NE(fornecedores, nullptr);
                const int i = fornecedores->findData(fornecedor);
                ASSERT_GE(i, 0) << "the supplier is not offered";
                escolhe(fornecedores, fornecedores->itemText(i));
                // Typed from the top: nature, number and series, dates; no box is told off before
                // the clerk reached it.
                escolhe(form, QStringLiteral("edtNat"), QStringLiteral("COMPRA PARA COMERCIALIZACAO"));
                // A supplier of the shop's state: the natures of purchases inside the state.
                EXPECT_EQ(campo<QLabel>(form, QStringLiteral("lblCfop"))->text(), QStringLiteral("CFOP: 1.102"));
                digita(form, QStringLiteral("edtNota"), QStringLiteral("3310"));
                digita(form, QStringLiteral("edtSerie"), QStringLiteral("1"));
                digita(form, QStringLiteral("edtDtEmis"), hoje);
                digita(form, QStringLiteral("edtDtaEntr"), hoje);
                digita(form, QStringLiteral("edtVlrProdutos"), QStringLiteral("280,00"));
                digita(form, QStringLiteral("edtVlrTotalNota"), QStringLiteral("280,00"));
                foto(form, QStringLiteral("compra_digitada_cabecalho"));
                auto* abas = campo<QTabWidget>(form, QStringLiteral("Page"));
                abas->setCurrentWidget(campo<QWidget>(form, QStringLiteral("tabItens")));
                ASSERT_EQ(abas->currentWidget()->objectName(), QStringLiteral("tabItens")) << "the header was refused";
                esperaJanela(QString::fromUtf8("Digitar ítem da nota de compra"), [&](QDialog& item) {
                    digita(item, QStringLiteral("edtCodBar"), leite.barras, Qt::Key_Return);
                    EXPECT_EQ(campo<QLabel>(item, QStringLiteral("lblNomeMer"))->text(), leite.nome);
                    digita(item, QStringLiteral("edtQtd"), QStringLiteral("20"));
                    digita(item, QStringLiteral("edtUnit"), QStringLiteral("14,00"));
                    foto(item, QStringLiteral("compra_digitada_item"));
                    clica(item, QStringLiteral("btnConfPC2"));
                });
                clica(form, QStringLiteral("btnIncluirItem"));
                ASSERT_FALSE(HasFatalFailure());
                abas->setCurrentWidget(campo<QWidget>(form, QStringLiteral("tabFechamento")));
                EXPECT_EQ(campo<QLineEdit>(form, QStringLiteral("edtValorTotalNota"))->text(), QStringLiteral("280,00"));
                foto(form, QStringLiteral("compra_digitada_fechamento"));
                dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Confirma"));
                clica(form, QStringLiteral("btnSalvar"));
                ASSERT_FALSE(HasFatalFailure());
                if (auto* revisao = form.findChild<QWidget*>(QStringLiteral("pnlAtualizacao")); revisao && revisao->isVisible())
                    clica(form, QStringLiteral("btnSair2"));
                else if (form.isVisible())
                    clica(form, QStringLiteral("btnSair2"));
            });
            clica(lista, QStringLiteral("btnIncluir"));
            ASSERT_FALSE(HasFatalFailure());
            foto(lista, QStringLiteral("compra_digitada_lista"));
            clica(lista, QStringLiteral("btnSair"));
        });
        ASSERT_FALSE(HasFatalFailure());
        const auto nota = linhasSql(kApp, QStringLiteral("SELECT VLR_TOT, COD_NAT FROM COMPRAS WHERE COD_FOR = :f AND NRO_NOT = 3310"),
                                    {{QStringLiteral("f"), fornecedor}});
        ASSERT_EQ(nota.size(), 1);
        EXPECT_EQ(nota[0][0].toDouble(), 280.0);
        EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT CFOP FROM NATUREZA WHERE COD_NAT = :c"), {{QStringLiteral("c"), nota[0][1]}}).toString(),
                  QStringLiteral("1.102"));
        EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), leite.barras}}).toDouble(),
                  estoqueAntes + 20);
    }

    // A hand entry in the general cash book, on the installation's chart of accounts; its list
    // titles every column and "Localizar por" offers its orders.
    void lancamentoNoLivroCaixa()
    {
        const QString livro = QStringLiteral("CAIXAVKQ.VKQ");
        const int antes = valorSql(livro, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")).toInt();
        abreJanela(QStringLiteral("LANARCONTASDECAIXA2"), [&](QDialog& j) {
            auto* ordem = campo<QComboBox>(j, QStringLiteral("edtOrdem"));
            ASSERT_NE(ordem, nullptr);
            EXPECT_EQ(ordem->currentText(), QStringLiteral("Data"));
            EXPECT_GE(ordem->count(), 3);
            clica(j, QStringLiteral("btnIncluir"));
            escolhe(j, QStringLiteral("edtconta"), QStringLiteral("OUTRAS RECEITAS"));
            EXPECT_EQ(campo<QDateEdit>(j, QStringLiteral("edtData"))->date(), QDate::currentDate());
            digita(j, QStringLiteral("edtValor"), QStringLiteral("85,50"));
            digita(j, QStringLiteral("edtHistorico1"), QStringLiteral("VENDA DE CAIXAS DE PAPELAO"));
            foto(j, QStringLiteral("livro_caixa_lancamento"));
            clica(j, QStringLiteral("btnSalvar"));
            QTableView* grade = nullptr;
            QStringList grades;
            for (QTableView* t : j.findChildren<QTableView*>()) {
                grades << t->objectName();
                if (t->isVisible() && !grade) grade = t;
            }
            ASSERT_NE(grade, nullptr) << grades.join(QLatin1Char(',')).toStdString();
            for (int c = 0; c < grade->model()->columnCount(); ++c) {
                const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_FALSE(titulo.startsWith(QStringLiteral("..")) || titulo.contains(QLatin1Char('_'))) << titulo.toStdString();
            }
            foto(j, QStringLiteral("livro_caixa_lista"));
            clica(j, QStringLiteral("btnVoltar"));
        });
        ASSERT_FALSE(HasFatalFailure());
        const auto l = linhasSql(livro, QStringLiteral("SELECT m.VALOR, m.TIPO, c.NOM_CON FROM MOV_CAIXA m JOIN CONTASC c ON c.COD_CON = m.CONTA "
                                                       "WHERE m.HISTORICO = 'VENDA DE CAIXAS DE PAPELAO'"));
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0][0].toDouble(), 85.5);
        EXPECT_EQ(l[0][1].toString().trimmed(), QStringLiteral("C"));
        EXPECT_EQ(l[0][2].toString().trimmed(), QStringLiteral("OUTRAS RECEITAS"));
        EXPECT_EQ(valorSql(livro, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA")).toInt(), antes + 1);
    }

    // The slips' settings: the cedente is the company of "Dados da empresa", the bank account
    // one of the registered money accounts.
    void configuracaoDosBoletos(const QString& banco)
    {
        abreJanela(QStringLiteral("ConfiguraodeboletosBancrios1"), [&](QDialog& j) {
            for (QTabWidget* abas : j.findChildren<QTabWidget*>(QStringLiteral("page")))
                for (int i = 0; i < abas->count(); ++i)
                    if (abas->tabText(i).startsWith(QStringLiteral("Banco do Brasil"))) abas->setCurrentIndex(i);
            EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("BB_NOME"))->text(), QLatin1String(kEmpresa));
            EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("BB_CNPJ"))->text(), QLatin1String(kCnpj));
            EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("BB_ENDERECO_CED"))->text(), QStringLiteral("Rua do Comércio, 150 - Centro"));
            EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("BB_CIDADE_UF_CEP"))->text(), QStringLiteral("Ijuí / RS / 98700-000"));
            auto* conta = campo<QComboBox>(j, QStringLiteral("BB_CT_DIN"));
            ASSERT_NE(conta, nullptr);
            EXPECT_GE(conta->findText(banco), 0) << "the registered account is not offered";
            foto(j, QStringLiteral("boletos_configuracao"));
            dialogs.expect(QStringLiteral("Deseja sair ?")).click(QStringLiteral("Confirma"));
            clica(j, QStringLiteral("btnVoltar"));
        });
    }

    // The order's first instalment received ten days after it fell due, with the interest by
    // the day typed at the window; the money goes into the open desk.
    void parcelaRecebidaComAtraso(int cliente)
    {
        const QString receber = QStringLiteral("RECEBER.VKQ");
        const auto abertas = linhasSql(receber, QStringLiteral("SELECT NRO_TIT, NRO_PAR, VLR_SALDO, DATA_VEN, COD_BARRAS FROM CONTASARECEBER "
                                                               "WHERE COD_CLI = :c AND VLR_SALDO > 0 ORDER BY DATA_VEN, NRO_PAR"),
                                       {{QStringLiteral("c"), cliente}});
        ASSERT_FALSE(abertas.isEmpty());
        const QString titulo = abertas[0][0].toString().trimmed();
        const int parcela = abertas[0][1].toInt();
        const double saldo = abertas[0][2].toDouble();
        const QDate pago = abertas[0][3].toDate().addDays(10);
        const double juros = std::round(saldo * 0.1 * 10) / 100.0; // 0,1000 % a day for ten days
        const double devido = std::round((saldo + juros) * 100) / 100.0;
        const QString reais = QString::number(devido, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        const double caixaAntes =
            valorSql(kApp, QStringLiteral("SELECT COALESCE(VLR_ENT, 0) FROM MOVCAIXA WHERE NRO_CAI = :c"), {{QStringLiteral("c"), numeroCaixa}}).toDouble();
        abreJanela(QStringLiteral("Recebimentos1"), [&](QDialog& j) {
            digita(j, QStringLiteral("edtCodCli"), QString::number(cliente));
            auto* grade = campo<QTableWidget>(j, QStringLiteral("gridParcelas"));
            ASSERT_NE(grade, nullptr);
            const int cTit = coluna(grade, QStringLiteral("Título")), cPar = coluna(grade, QStringLiteral("Nº Parcela"));
            ASSERT_GE(cTit, 0);
            int linha = -1;
            for (int r = 0; r < grade->rowCount(); ++r)
                if (grade->item(r, cTit)->text().trimmed() == titulo && grade->item(r, cPar)->text().toInt() == parcela) linha = r;
            ASSERT_GE(linha, 0) << "the instalment is not listed";
            clicaCelula(grade, linha, cTit);
            auto* data = campo<QDateEdit>(j, QStringLiteral("edtData"));
            ASSERT_NE(data, nullptr);
            QApplication::setActiveWindow(&j);
            data->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(data, pago.toString(QStringLiteral("ddMMyyyy")));
            QTest::keyClick(data, Qt::Key_Tab);
            EXPECT_EQ(data->date(), pago);
            digita(j, QStringLiteral("edtjuro"), QStringLiteral("0,1000"));
            EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtPago"))->text(), reais);
            foto(j, QStringLiteral("recebimento_com_atraso"));
            dialogs.expect(QStringLiteral("Confirma receber conta ?")).click(QStringLiteral("Confirma"));
            clica(j, QStringLiteral("btnConfirmaReceber"));
            clica(j, QStringLiteral("btnVoltar"));
        });
        ASSERT_FALSE(HasFatalFailure());
        const auto recebida = linhasSql(receber, QStringLiteral("SELECT VLR_PAG, DATA_PAG, VLR_JURO FROM CONTASRECEBIDAS WHERE COD_CLI = :c AND NRO_TIT = :t AND NRO_PAR = :p"),
                                        {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), titulo}, {QStringLiteral("p"), parcela}});
        ASSERT_EQ(recebida.size(), 1);
        EXPECT_NEAR(recebida[0][0].toDouble(), devido, 0.001);
        EXPECT_EQ(recebida[0][1].toDate(), pago);
        EXPECT_NEAR(recebida[0][2].toDouble(), juros, 0.001);
        EXPECT_NEAR(valorSql(kApp, QStringLiteral("SELECT COALESCE(VLR_ENT, 0) FROM MOVCAIXA WHERE NRO_CAI = :c"), {{QStringLiteral("c"), numeroCaixa}}).toDouble(),
                    caixaAntes + devido, 0.001);
    }

    // An NF-e typed in the invoice list for the customer, on credit in two instalments. Issued
    // with no emitter set up, the user is told what to set up and where; the emitter is then
    // set in its window (as the README says), the invoice issued and its slips printed.
    void notaAPrazoComBoleto(int cliente)
    {
        const QString receber = QStringLiteral("RECEBER.VKQ");
        const Produto& cerveja = produtos()[0];
        const QString nomeCliente =
            valorSql(receber, QStringLiteral("SELECT NOME FROM CLIENTES WHERE CODIGO = :c"), {{QStringLiteral("c"), cliente}}).toString().trimmed();
        const auto estoque = [&] {
            return valorSql(kApp, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), cerveja.barras}}).toDouble();
        };
        const auto titulos = [&] {
            return valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_CLI = :c AND COALESCE(TIPO_OP, '') <> 'OS'"),
                            {{QStringLiteral("c"), cliente}})
                .toInt();
        };
        const double estoqueAntes = estoque();
        const int titulosAntes = titulos();
        int nroVen = 0, numero = 0;
        const auto mostraAba = [](QTabWidget* abas, const QString& titulo) {
            ASSERT_NE(abas, nullptr);
            for (int k = 0; k < abas->count(); ++k)
                if (abas->tabText(k).remove(QLatin1Char('&')) == titulo)
                    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(k).center());
            EXPECT_EQ(abas->tabText(abas->currentIndex()).remove(QLatin1Char('&')), titulo);
        };
        abreJanela(QStringLiteral("NOTAFISCAL2"), [&](QDialog& j) {
            auto* lista = qobject_cast<TfrmVendasBDv40_v2*>(&j);
            ASSERT_NE(lista, nullptr);
            esperaJanela(QStringLiteral("Notas de venda"), [&](QDialog& d) {
                auto* f = qobject_cast<TfrmVendasDigBDv40*>(&d);
                ASSERT_NE(f, nullptr);
                QApplication::setActiveWindow(f);
                if (f->btnIncluir->isEnabled()) clica(f->btnIncluir);
                escolhe(f->edtNat, QStringLiteral("VENDA DE MERCADORIA DENTRO DO ESTADO"));
                escolhe(f->edtCliente, nomeCliente);
                escolhe(f->edtVendedor, QStringLiteral("ANA PAULA"));
                foto(*f, QStringLiteral("nota_cabecalho"));
                clica(f->btnItens);
                ASSERT_EQ(f->pgcNota->currentWidget(), f->tabItens);
                digita(f->edtCodBarras, cerveja.barras, Qt::Key_Return);
                digita(f->edtQtd, QStringLiteral("24"), Qt::Key_Return);
                for (int n = 0; n < 30 && QApplication::focusWidget() != f->edtCodBarras; ++n)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_EQ(QApplication::focusWidget(), f->edtCodBarras) << "the item was not posted";
                foto(*f, QStringLiteral("nota_itens"));
                clica(f->btnTotais);
                ASSERT_EQ(f->pgcNota->currentWidget(), f->tabFechamento);
                EXPECT_EQ(f->tblItens.RecordCount(), 1);
                mostraAba(f->pgcFechamento, QStringLiteral("Fechamento da nota"));
                clica(f->rdAPrazo);
                digita(f->edtParcelas, QStringLiteral("2"));
                digita(f->edtPeriodicidade, QStringLiteral("30"));
                clica(f->btnGerarParcelas);
                EXPECT_EQ(f->tblParcelas.RecordCount(), 2);
                foto(*f, QStringLiteral("nota_fechamento"));
                clica(f->btnConfirmar);
                nroVen = f->NroVenGravado;
            });
            ASSERT_NE(lista->actNotaFiscal, nullptr);
            lista->actNotaFiscal->trigger();
            ASSERT_GT(nroVen, 0) << "the invoice was not stored";
            // Stored: the stock and the instalments are the invoice's, whatever its issue.
            EXPECT_EQ(estoque(), estoqueAntes - 24);
            EXPECT_EQ(titulos(), titulosAntes + 2);

            // Issued with no emitter: the emitter's console shows, and the message names what to
            // set up and where; the invoice keeps its number for the issue that follows.
            dialogs.respond([this](QDialog& console) {
                EXPECT_NE(qobject_cast<TfrmNFE_2G*>(&console), nullptr) << console.windowTitle().toStdString();
                // The console works on its own timer: its message comes while it is open.
                for (int n = 0; n < 200 && dialogs.pending() > 0; ++n) QTest::qWait(50);
                return int(QDialog::Accepted);
            });
            dialogs.expect(QStringLiteral("O emissor de documentos fiscais não está configurado"))
                .expect(QStringLiteral("Gerência / Configuração nota fiscal eletrônica"))
                .inspect([this](QDialog& m) { foto(m, QStringLiteral("nota_sem_emissor")); })
                .click(QStringLiteral("OK"));
            clica(lista->btnPrintNfe);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(dialogs.pending(), 0);
            numero = valorSql(kApp, QStringLiteral("SELECT COALESCE(NRO_NOTA, 0) FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toInt();
            EXPECT_NE(valorSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT COALESCE(MAX(STATUS_NFE), 0) FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 55"),
                               {{QStringLiteral("n"), numero}})
                          .toInt(),
                      4);
            EXPECT_EQ(estoque(), estoqueAntes - 24);
            EXPECT_EQ(titulos(), titulosAntes + 2);
            clica(lista->btnSair);
        });
        ASSERT_FALSE(HasFatalFailure());

        // The emitter set up in its window, the bank of the slips in theirs.
        passo2_Emissor();
        ASSERT_FALSE(HasFatalFailure());
        configuraBanco();
        ASSERT_FALSE(HasFatalFailure());
        abreJanela(QStringLiteral("NOTAFISCAL2"), [&](QDialog& j) {
            auto* lista = qobject_cast<TfrmVendasBDv40_v2*>(&j);
            ASSERT_NE(lista, nullptr);
            passo3_EmiteNota(*lista, nroVen);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(lista->btnPrintboletos->isVisible()) << "no bank active for the slips";
            dialogs.expect(QStringLiteral("Abrir PDF de boletos bancários?")).click(QStringLiteral("Confirma"));
            dialogs.expect(QStringLiteral("PDF dos boletos gravado em:")).click(QStringLiteral("Fechar"));
            lista->actPdfBoletos->trigger();
            clica(lista->btnSair);
        });
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(valorSql(kApp, QStringLiteral("SELECT NRO_NOTA FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toInt(), numero);
        EXPECT_EQ(estoque(), estoqueAntes - 24);
        EXPECT_EQ(titulos(), titulosAntes + 2);
        EXPECT_EQ(valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM BOLETOS b JOIN CONTASARECEBER c ON c.COD_BARRAS = b.CHAVEBOLETO "
                                                   "WHERE c.COD_CLI = :c AND COALESCE(c.TIPO_OP, '') <> 'OS'"),
                           {{QStringLiteral("c"), cliente}})
                      .toInt(),
                  2);
    }
};

TEST_F(UmMesPadrao, ANewInstallationRunsTheMonthThroughItsWindows)
{
    iniciaPrograma(true);
    ASSERT_FALSE(HasFatalFailure());
    registraProdutos();
    ASSERT_FALSE(HasFatalFailure());

    // --- a purchase typed by hand --------------------------------------------------------------
    const int fornecedor = registraFornecedor(QStringLiteral("ATACADO CENTRAL LTDA"), QStringLiteral("45.997.418/0001-53"));
    ASSERT_GT(fornecedor, 0);
    compraDigitada(fornecedor);
    ASSERT_FALSE(HasFatalFailure());

    // --- the supplier's NF-e XML, with no emitter set up ---------------------------------------
    ASSERT_EQ(valorSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT COUNT(*) FROM CONFIGNFE WHERE TRIM(COALESCE(PATH_COMUNICACAO, '')) <> ''")).toInt(), 0);
    QString arquivo;
    passo1_ArquivoDaCompra(arquivo);
    ASSERT_FALSE(HasFatalFailure());
    passo1_LancaCompra(arquivo);
    ASSERT_FALSE(HasFatalFailure());
    // No manifestation was sent for it: there is no emitter to send it.
    const auto manifesto = linhasSql(kApp, QStringLiteral("SELECT MANIFESTO FROM COMPRAS WHERE CHAVE_NFE IS NOT NULL AND TRIM(CHAVE_NFE) <> ''"));
    ASSERT_EQ(manifesto.size(), 1);
    EXPECT_FALSE(manifesto[0][0].toString().contains(QStringLiteral("Rejei"))) << manifesto[0][0].toString().toStdString();

    // --- the desk and a hand entry in the cash book ---------------------------------------------
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    lancamentoNoLivroCaixa();
    ASSERT_FALSE(HasFatalFailure());

    // --- a service order billed, its first instalment received late ---------------------------
    BotoesRegistro semPergunta;
    semPergunta.pergunta.clear();
    registra(QStringLiteral("CADASTRO2"), QString(), [](QDialog& j) {
        digita(j, QStringLiteral("EdtNome"), QStringLiteral("ANA PAULA"));
        digita(j, QStringLiteral("edtCPF"), QStringLiteral("39053344705"));
        digita(j, QStringLiteral("edtCIDADE"), QStringLiteral("PORTO ALEGRE"));
        digita(j, QStringLiteral("edtUF"), QStringLiteral("RS"));
    }, semPergunta);
    registra(QStringLiteral("GRUPOSDECLIENTES1"), QString(), [](QDialog& j) { digita(j, QStringLiteral("EdtCategoria"), QStringLiteral("VAREJO")); });
    passo5_Oficina();
    ASSERT_FALSE(HasFatalFailure());
    const int cliente = valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE CPF = '731.528.046-44'")).toInt();
    ASSERT_GT(cliente, 0);
    parcelaRecebidaComAtraso(cliente);
    ASSERT_FALSE(HasFatalFailure());

    // --- the supplier's duplicates paid through the general cash book ---------------------------
    const int daNota = valorSql(kApp, QStringLiteral("SELECT CODIGO FROM FORNECEDORES WHERE CNPJ = :c"),
                                {{QStringLiteral("c"), QStringLiteral("11.444.777/0001-61")}})
                           .toInt();
    ASSERT_GT(daNota, 0);
    passo6_Pagamentos(daNota);
    ASSERT_FALSE(HasFatalFailure());

    // --- an NF-e on credit with its slips: the slips' settings offer the bank account the
    // payments registered ------------------------------------------------------------------------
    configuracaoDosBoletos(QStringLiteral("BANCO DO BRASIL"));
    ASSERT_FALSE(HasFatalFailure());
    notaAPrazoComBoleto(cliente);
}

} // namespace

} // namespace vk::test
