#include "AcaoCaixas.h"

#include <data/frmPathIB.h>
#include <type_traits>

#include "AcaoProdutos.h"
#include "frmPrincipal.h"

#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmGerencia.h>
#include <data/dtmMovCaixa.h>
#include <data/dtmNFE.h>
#include <data/dtmNotas.h>
#include <data/dtmPagar.h>
#include <data/dtmReceber.h>
#include <data/dtmRetaguarda.h>
#include <platform/ui/ModalDoor.h>
#include <registers/desks/frmCaixa_Formas_Pgto.h>
#include <registers/desks/frmCartaoCredito.h>
#include <registers/fiscal/frmHistoricos_v2.h>
#include <registers/desks/frmMeBandeiraCartoes.h>
#include <registers/desks/frmMerCaixas_V2.h>
#include <registers/desks/frmPagarIndices.h>
#include <integration/desks/frmMerAbreCaixa.h>
#include <integration/desks/frmMerAtualizaPreco.h>
#include <integration/desks/frmMerFechaCaixa.h>
#include <integration/desks/frmMerFormas_v2.h>

#include "MenuPrincipal.h"

#include <memory>

namespace {

constexpr auto mostra = &MostraCadastro;

// A register module nobody holds yet is made for the screen's length (its constructor sets the
// global).
template <class Modulo>
Modulo& modulo(Modulo* global, std::unique_ptr<Modulo>& proprio)
{
    if (global)
        return *global;
    if constexpr (std::is_constructible_v<Modulo, LocalizadorBancos&>)
        proprio = std::make_unique<Modulo>(*frmPathIB); // modules of their own database find it through the locations
    else
        proprio = std::make_unique<Modulo>();
    return *proprio;
}

// The id the screen's tables are opened under, so that they are closed with it.
QString novoId()
{
    return dtmGerencia ? dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString()) : QString();
}

} // namespace

void AcaoCaixas(const QString& modo)
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmRetaguarda> retaguardaPropria;
    TdtmRetaguarda& retaguarda = modulo(dtmRetaguarda, retaguardaPropria);
    const QString m = modo.toLower();
    QStringList tabelas{QStringLiteral("Caixas")};
    if (m == QLatin1String("tributos"))
        tabelas << QStringLiteral("Tributacao");
    else if (m == QLatin1String("formaspgto"))
        tabelas << QStringLiteral("Formas");
    const QString id = novoId();
    retaguarda.dtmRetaguardaOpen(tabelas);
    {
        TfrmMerCaixas_V2 form(Contexto::doPrograma(), *dtmAplicativo, *retaguarda.tblCaixas, modo);
        mostra(form);
    }
    retaguarda.dtmRetaguardaClose_Control(id);
}

void AcaoFormasPagamento()
{
    if (!dtmAplicativo || !dtmMovCaixa)
        return;
    dtmAplicativo->dtmConectBanco(true);
    const QString id = novoId();
    dtmMovCaixa->dtmMovCaixaOpen({QStringLiteral("Formas_pgto")});
    {
        TfrmCaixa_Formas_Pgto form(Contexto::doPrograma(), *dtmAplicativo, *dtmMovCaixa->tblFormasPgto);
        mostra(form);
    }
    dtmMovCaixa->dtmMovCaixaClose_Control(id);
}

void AcaoBandeirasCartao()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmRetaguarda> proprio;
    TdtmRetaguarda& retaguarda = modulo(dtmRetaguarda, proprio);
    const QString id = novoId();
    retaguarda.dtmRetaguardaOpen({QStringLiteral("BandCartao")});
    {
        TfrmMeBandeiraCartoes form(Contexto::doPrograma(), *dtmAplicativo, *retaguarda.tblBandCartao);
        mostra(form);
    }
    retaguarda.dtmRetaguardaClose_Control(id);
}

void AcaoHistoricosNotas()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmNotas> proprio;
    TdtmNotas& notas = modulo(dtmNotas, proprio);
    const QString id = novoId();
    notas.dtmNotasOpen({QStringLiteral("Historicos")});
    {
        TfrmHistoricos_v2 form(Contexto::doPrograma(), *dtmAplicativo, *notas.tblHistoricos);
        mostra(form);
    }
    notas.dtmNotasClose_Control(id);
}

void AcaoIndicesPagar()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmPagar> proprio;
    TdtmPagar& pagar = modulo(dtmPagar, proprio);
    const QString id = novoId();
    pagar.dtmPagarOpen({QStringLiteral("Indices")});
    {
        TfrmPagarIndices form(Contexto::doPrograma(), *dtmAplicativo, *pagar.tblIndices);
        mostra(form);
    }
    pagar.dtmPagarClose_Control(id);
}

void AcaoCartoesCredito()
{
    if (!dtmAplicativo || !dtmMovCaixa)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmReceber> proprio;
    TdtmReceber& receber = modulo(dtmReceber, proprio);
    receber.dtmConectBanco(true);
    const QString id = novoId();
    dtmMovCaixa->dtmMovCaixaOpen({QStringLiteral("cartao_credito")});
    {
        TfrmCartaoCredito form(Contexto::doPrograma(), *dtmAplicativo, *dtmMovCaixa->tblCartao_credito, receber);
        mostra(form);
    }
    dtmMovCaixa->dtmMovCaixaClose_Control(id);
}

namespace {

// The desk exchange reads customers and titles: the receivables module for the window's length
// when no other window holds it.
template <class F>
void comReceber(F&& f)
{
    if (!dtmAplicativo) return;
    std::unique_ptr<TdtmReceber> proprio;
    TdtmReceber& receber = modulo(dtmReceber, proprio);
    receber.dtmConectBanco(true);
    f(Contexto::doPrograma());
}

} // namespace

void instalaServicosCaixas()
{
    RegistraAcaoMenu(QStringLiteral("AberturadeCaixas1"), [] { comReceber([](const Contexto& ctx) { TfrmMerAbreCaixa::Abre(ctx); }); });
    RegistraAcaoMenu(QStringLiteral("FechamentodosCaixas1"), [] {
        // The closing posts the immediate sales in the cash book.
        std::unique_ptr<TdtmCaixaVKQ> proprio;
        TdtmCaixaVKQ& caixa = modulo(dtmCaixaVKQ, proprio);
        caixa.dtmConectBanco(true);
        comReceber([](const Contexto& ctx) { TfrmMerFechaCaixa::Abre(ctx); });
    });
    RegistraAcaoMenu(QStringLiteral("AtualizaodePreos1"), [] { comReceber([](const Contexto& ctx) { TFrmMerAtualizaPreco::Abre(ctx, 0); }); });
    RegistraAcaoMenu(QStringLiteral("AtualizaoparaPDVmodelonovo1"), [] {
        // The newer program's file names the fiscal database's settings and location.
        std::unique_ptr<TdtmNFE> proprio;
        if (!dtmNFE && frmPathIB) proprio = std::make_unique<TdtmNFE>(*frmPathIB);
        comReceber([](const Contexto& ctx) { TFrmMerAtualizaPreco::Abre(ctx, 1); });
    });
    TfrmMerCaixas_V2::abreFormasDoCaixa = [](QWidget* sobre, const QString& nroCaixa) {
        if (!dtmAplicativo) return;
        std::unique_ptr<TdtmRetaguarda> proprio;
        TdtmRetaguarda& retaguarda = modulo(dtmRetaguarda, proprio);
        retaguarda.dtmRetaguardaOpen({QStringLiteral("Formas")});
        TfrmMerFormas_v2 f(Contexto::doPrograma(), *dtmAplicativo, *retaguarda.tblFormas, nroCaixa, sobre);
        // Laid where the desk register lies, over the main window's client area.
        if (sobre) {
            f.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            f.setGeometry(sobre->geometry());
        }
        vk::ui::execModal(f);
    };
}

void removeServicosCaixas()
{
    TfrmMerCaixas_V2::abreFormasDoCaixa = nullptr;
    RemoveAcaoMenu(QStringLiteral("AberturadeCaixas1"));
    RemoveAcaoMenu(QStringLiteral("FechamentodosCaixas1"));
    RemoveAcaoMenu(QStringLiteral("AtualizaodePreos1"));
    RemoveAcaoMenu(QStringLiteral("AtualizaoparaPDVmodelonovo1"));
}
