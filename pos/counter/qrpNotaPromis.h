#pragma once
// The promissory note "Nota Promissoria": a page 210 x 150 mm holding one note for the amount a
// credit sale financed (number, amount, due date in figures and words, the shop as creditor,
// the amount in words on two lines, the customer as issuer, a blank guarantor and the
// signature lines), with a picture in its stub. The counter fills it after a credit sale; the
// invoices and the service orders fill it with their own values. The preview prints it.
#include <platform/report/ReportDocument.h>

#include <QImage>
#include <QString>

class TqrpNotaPromis {
public:
    TqrpNotaPromis();

    QString lblNota;                  // the document number
    QString lblValor;                 // the amount
    QString lblDia, lblMes, lblAno;   // the due date
    QString lblDiaExtenso;            // the due date in words
    QString lblEmpresa2, lblCnpjEmp;  // the creditor
    QString lblExtenso1, lblExtenso2; // the amount in words, two lines
    QString lblEmitente, lblCnpjemitente, lblendEmitente, lblCidadeemitente;
    QString lblavalista, lblCpfAvalista;
    QString lblNro, lblDataCup;       // the sale the note belongs to
    QImage imagemCanhoto;             // the stub's picture

    // The note as a page.
    vk::report::Document prnModelo2() const;
};
