#pragma once
// What the DANFE NFC-e (the consumer's receipt of an electronic consumer invoice) decides
// without a printer: the emitter's header lines, the text of each item as the 56-column
// printers take it, the environment and access key read from the emitter's reply, the tax check
// of an item before it is sold on an NFC-e, and the QR code's picture.
//
// Amounts are printed as the clerk reads them, with a comma ("2,50", "2,345"), whatever
// decimal sign the document record holds.
#include <platform/db/Decimal.h>

#include <QImage>
#include <QString>
#include <QStringList>

class TdtmNFE;

namespace vk::nfce {

// The emitter's settings row (CONFIGNFE) as the receipt prints it.
struct EmitenteRecibo {
    QString NOM_EMI, FAN_EMI, END_EMI, NRO_END_EMI, BAI_EMI, MUN_EMI, UF_EMI, CEP_EMI, FONE_EMI, CNPJ_EMI, IE_EMI, IM_EMI;
    // The row of the CNPJ (digits or masked); an empty or unknown CNPJ takes the current row.
    static EmitenteRecibo de(TdtmNFE& nfe, const QString& cnpj);
};

// The lines of the receipt header file "Cab_Nfce.txt": name, trade name (when there is one),
// address, city, phone, CNPJ and IE, each as the emitter has it, the long ones cut to 56.
QStringList linhasCabecalho(const EmitenteRecibo& e);

// One item of the document record as the receipt reads it.
struct ItemRecibo {
    QString cod_bar, cod_mer, nom_pro, qtd_pro, un_pro, vlr_uni_pro, sub_tot_pro, cfop_item, adc9;
    vk::Decimal pis_qtdvnd; // a discount: printed as "Valor descontado" when above 0

    QString codigo() const;       // cod_bar, or cod_mer without one
    QString descricao() const;    // code, blank, name and the fuel-encoding note of CFOP 5656/5667
    QString unitario() const;     // three decimals, or two when the third is 0
    QString subtotal() const;     // two decimals
    QString quantidade() const;   // qtd_pro as stored, with a comma
    QString subtotalGravado() const; // sub_tot_pro as stored, with a comma
    bool quantidadeUm() const;
};

// The item's lines on a 56-column NFC-e printer, joined by CR LF.
QString linhasItemBiblioteca(const ItemRecibo& item);

// An amount text with either decimal sign (the last "," or "." is the sign; only digits
// count), with `casas` decimals rounded half away from zero, written with a comma.
QString numeroComCasas(const QString& texto, int casas);

// The environment of the QR text ("2" is the homologation environment): in versions 2 and 3
// ("?p=key|version|environment|..."), the third field of "p"; in version 1 the value of its
// third "&"-separated parameter; empty when it has none.
QString ambienteDoQr(const QString& textoQr);
// The 44-digit key in eleven groups of four joined by ".".
QString chaveComPontos(const QString& chave);

// The problems that keep an item off an NFC-e, each on its own line (the text begins with
// CR LF); empty when it may be sold. `servico` "T" is a service: the ICMS CST is then the
// service list code and the ICMS rate the ISS rate.
QString problemasDoItem(const QString& cstIcms, const QString& cstPisCofins, const QString& cfop, const QString& ncm,
                        const QString& unidade, const QString& servico, double aliquotaIcms, double aliquotaPis,
                        double aliquotaCofins);

// The QR code of a text on its drawing area: 2 pixels per module with a quiet zone of 4
// modules, in a square of 116 pixels. A code of more than 58 modules keeps its 2 pixels per
// module in a larger square, which the receipt draws into the same place: it is shrunk to fit
// whole, never cut. Throws vk::barcode::ErroCodigoBarras when the text cannot be encoded.
QImage desenhaQrCode(const QString& texto);
// How many modules a side of the code has, quiet zone included.
int modulosQrCode(const QString& texto);

} // namespace vk::nfce
