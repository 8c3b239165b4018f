// The after-sale documents of a counter credit sale: its booklet, the bank slips of its title, and the
// promissory note of the amount the sale financed, shown in a preview from which the cashier
// prints it.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>

#include "pos/counter/rules/PosVenda.h"
#include "qrpNotaPromis.h"

#include <data/dtmAplicativo.h>
#include <finance/slips/EmissaoBoletoDireto.h>
#include <finance/slips/frmSelecionarboletos.h>
#include <QCheckBox>
#include <devices/frontend/LibFiscal.h>
#include <base/ModelosImpressora.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>


using vk::Decimal;

// Reads the stored sale for customer and total, then its title for the due date and the down
// payment, fills the note's labels and shows the result modally. True means the preview was shown,
// whether or not the cashier printed from it; false means a data module, the sale or its title was
// absent.
bool TfrmFrenteBD::ImprimeNotaPromissoria(const QString& cupom, int caixa, const QDate& data)
{
    if (!m_ctx.aplicativo || !m_ctx.receber) return false;
    const vk::frente::Consulta consultaVenda = vk::frente::consultaTotalDaVenda(m_ctx.aplicativo->mainDb, cupom.toInt(), caixa, data);
    vk::db::Query& venda = *consultaVenda;
    venda.Open();
    // Key of the sale's title, matched as text: coupon 1234 at desk 2 gives "1234 - 2". The same
    // string also names the sale in the message below.
    const QString titulo = cupom + QStringLiteral(" - ") + QString::number(caixa);
    // A sale that is not found gives customer 0 and a zero total, so the title query can still run
    // and one test below covers both absences.
    const int codCli = venda.Eof() ? 0 : venda.FieldByName(QStringLiteral("COD_CLI")).AsInteger();
    const Decimal total = venda.Eof() ? Decimal() : venda.FieldByName(QStringLiteral("SUB_TOT")).AsDecimal();

    // The note falls due with the sale's last instalment.
    const vk::frente::Consulta consultaTitulos = vk::frente::consultaVencimentosDoTitulo(m_ctx.receber->dtbReceber, codCli, titulo);
    vk::db::Query& titulos = *consultaTitulos;
    titulos.Open();
    if (venda.Eof() || titulos.Eof()) {
        // Nothing to promise: an empty note is never printed.
        vk::ui::ShowMessage(QStringLiteral("Venda ") + titulo + QStringLiteral(" sem títulos a receber.\nA nota promissória não será impressa."));
        return false;
    }
    // Just the row the query opens on is read, so the order of that query decides which instalment
    // dates the note.
    const QDate vencimento = titulos.FieldByName(QStringLiteral("DATA_VEN")).AsDate();

    const vk::frente::Consulta consultaEntrada = vk::frente::consultaEntradaDoTitulo(m_ctx.receber->dtbReceber, codCli, titulo);
    vk::db::Query& entrada = *consultaEntrada;
    entrada.Open();
    // A total of 500.00 with 100.00 paid as entry gives a note of 400.00; without an entry row the
    // whole total is promised.
    const Decimal valor = total - (entrada.Eof() ? Decimal() : entrada.FieldByName(QStringLiteral("VLR_PAG")).AsDecimal());

    TqrpNotaPromis nota;
    const vk::frente::TextosNotaPromissoria t =
        vk::frente::textosNotaPromissoria(valor, vencimento, TfrmCadastroPadrao::formatoNumeros().decimal);
    nota.lblNota = cupom;
    nota.lblValor = t.lblValor;
    nota.lblDia = t.lblDia;
    nota.lblMes = t.lblMes;
    nota.lblAno = t.lblAno;
    nota.lblDiaExtenso = t.lblDiaExtenso;
    nota.lblExtenso1 = t.lblExtenso1;
    nota.lblExtenso2 = t.lblExtenso2;
    // The company table has to be open and hold a row before its fields are read; otherwise the
    // two company labels keep what the form gave them.
    if (m_ctx.gerencia && m_ctx.gerencia->tblEmpresa.Active() && !m_ctx.gerencia->tblEmpresa.IsEmpty()) {
        nota.lblEmpresa2 = m_ctx.gerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString();
        nota.lblCnpjEmp = m_ctx.gerencia->tblEmpresa.FieldByName(QStringLiteral("CNPJ")).AsString();
    }
    // An unknown customer comes back as an empty map, so each campo() below yields empty text
    // instead of failing.
    const QVariantMap c = cliente(codCli);
    const auto campo = [&c](const char* coluna) { return c.value(QLatin1String(coluna)).toString(); };
    nota.lblEmitente = campo("NOME");
    // Only "J" selects the CNPJ; any other type, an empty one included, shows the CPF.
    nota.lblCnpjemitente = campo("TIPOCLI") == QLatin1String("J") ? campo("CNPJ") : campo("CPF");
    nota.lblendEmitente = campo("ENDERECO");
    nota.lblCidadeemitente = campo("CIDADE") + QStringLiteral("  ") + campo("UF");
    nota.lblNro = cupom;
    nota.lblDataCup = data.toString(QStringLiteral("dd/MM/yyyy"));

    // Held in a member because the preview works on this document by reference; it outlives the
    // dialog and stays until the next note replaces it.
    m_notaPromissoria = std::make_shared<vk::report::Document>(nota.prnModelo2());
    vk::report::PreviewWindow preview(*m_notaPromissoria, this);
    preview.setWindowTitle(QStringLiteral("Nota Promissoria"));
    vk::ui::execModal(preview);
    return true;
}

// Uses the selection form as a printing engine: it is loaded, ticked and told to print from here,
// without being run as a dialog by this method. An empty title prints nothing.
void TfrmFrenteBD::PrintCarne(const QString& titulo, int cliente)
{
    if (!m_ctx.receber || titulo.isEmpty()) return;
    TfrmSelecionarboletos carne(m_ctx, this);
    carne.carrega(vk::carne::titulosDoTitulo(*m_ctx.receber, cliente, titulo));
    carne.chkPrintEntrada->setChecked(true);
    // A receipt printer on its own port lends it to the booklet and takes it back.
    const bool naoFiscal = LibFiscal && LibFiscal->Modelo == int(ModeloImpressora::NaoFiscal);
    // The release and the reopening belong together around the printing: a return added between
    // them would leave the port closed for the receipts that follow.
    if (naoFiscal) LibFiscal->Fiscal_EndComm();
    carne.btnImprimirClick();
    if (naoFiscal) LibFiscal->Fiscal_InitComm(PortaImpressora, 0);
}

// Finds the titles by coupon number and desk instead of by title text, has the selection form
// build the document and previews it. True means the preview was shown.
bool TfrmFrenteBD::ImprimeDuplicataMercantil(const QString& cupom, int caixa, int cliente)
{
    // Dropped before any test, so that a call that returns false does not leave an earlier sale's
    // document in the member.
    m_duplicatas.reset();
    if (!m_ctx.receber) return false;
    const QList<vk::carne::TituloCarne> titulos = vk::carne::titulosDaVenda(*m_ctx.receber, cliente, cupom.toInt(), caixa);
    if (titulos.isEmpty()) {
        vk::ui::ShowMessage(QStringLiteral("Venda ") + cupom + QStringLiteral(" - ") + QString::number(caixa)
                            + QStringLiteral(" sem títulos a receber.\nA duplicata não será impressa."));
        return false;
    }
    TfrmSelecionarboletos carne(m_ctx, this);
    m_duplicatas = std::make_shared<vk::report::Document>(carne.duplicatas(titulos));
    vk::report::PreviewWindow preview(*m_duplicatas, this);
    vk::ui::execModal(preview);
    return true;
}

// The query serves only to prove that a title exists; the issuing call receives the customer and
// title text, not the rows. A sale without titles returns silently, with no message to the
// cashier.
void TfrmFrenteBD::ImprimeBoletoDaVenda(const QString& titulo, int cliente)
{
    if (!m_ctx.receber || titulo.isEmpty()) return;
    // Only a sale whose title was stored has slips to issue.
    const vk::frente::Consulta consultaTitulos = vk::frente::consultaVencimentosDoTitulo(m_ctx.receber->dtbReceber, cliente, titulo);
    vk::db::Query& titulos = *consultaTitulos;
    titulos.Open();
    if (titulos.Eof()) return;
    vk::boletos::Emitir_Boleto_Direto(m_ctx, cliente, 0, titulo, {}, true, QStringLiteral("NULA"));
}
