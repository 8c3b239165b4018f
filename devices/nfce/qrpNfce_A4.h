#pragma once
// The DANFE NFC-e on an A4 page (report "Nfce", portrait, Arial): the emitter's heading with its
// picture, one band per item, the totals with the payments and the tax message, and the fiscal
// message area with the consumer, the QR code and the protocol. The NFC-e receipt fills it and
// shows it in the preview, where the user prints it.
#include <platform/db/MemTable.h>
#include <platform/report/ReportDocument.h>

#include <QImage>
#include <QString>
#include <QStringList>

class TqrpNfce_A4 {
public:
    TqrpNfce_A4();

    // The items: cod_bar, Nom_mer, qtd, adc5 (unit), vlr_uni, sub_tot (the print fills these).
    vk::db::MemTable tblItensNfce;

    QString L1_end, L2_end, L3_end, L4_end; // the emitter's heading lines
    QStringList Impostos;                   // the approximate-tax text and additional information
    QStringList MemoPg, Memovlr;            // the totals' labels and values
    QStringList MemoAdc;                    // the fiscal message area
    QStringList MemoCli;                    // the consumer
    QString Protocolo;
    QImage imagemF;                         // the shop's picture (null: none)
    QImage qrCodigo;
    bool vendaAPrazo = false;               // an instalment sale: the taller totals band

    // The report as pages; the bands follow one another and the heading repeats on each page.
    vk::report::Document documento();
};
